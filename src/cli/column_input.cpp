/*
 * Opens the input for commands that work on one field and resolves --column to an index. Checks
 * that can refuse the file come first, then warnings, then the column, whose range is known only
 * from the opened file's layout.
 */
#include "column_input.h"

#include <charconv>

#include "cli_commands.h"
#include "field_desc.h"
#include "record_input.h"
#include "usage_error.h"

namespace recedit::cli {

ColumnInput OpenColumnInput(const CliOptions& options, const HeaderItems& format, CliIo& io,
                            bool wholeRecords) {
  ColumnInput input;
  input.reader = OpenRecordInput(options, format, io.inFd);
  const RecordHeader& h = input.reader->Header();
  const std::string& name = options.input;
  RequireReadableRecords(*input.reader, name);
  input.records = RecordsOfInput(input.reader, options);
  if (wholeRecords) RequireWholeRecords(*input.reader, options, format);
  for (const std::string& p : RecordProblems(*input.reader)) {
    io.err << "recedit-cli: warning: " << name << ": " << p << '\n';
  }
  // The field entries in the file's own header win over those from the command line; with neither,
  // the list is empty.
  input.fields = h.entries ? *h.entries : options.fields.value_or(std::vector<FieldDesc>{});

  // A missing --column becomes an empty text, which the check below rejects with the same message.
  const std::string& column = options.column.value_or("");
  std::size_t number = 0;
  const auto [end, ec] = std::from_chars(column.data(), column.data() + column.size(), number);
  const std::size_t count = h.layout.fields.size();
  // The whole text must be a number: for "3x" parsing stops at the x, so end is not the text's
  // end. "0" fails the lower bound, and with 5 fields "6" fails the upper one.
  if (column.empty() || ec != std::errc{} || end != column.data() + column.size() || number < 1 ||
      number > count) {
    throw UsageError("--column: '" + column + "' is no field of " + name + " (1 to " +
                     std::to_string(count) + ")");
  }
  input.field = number - 1;
  return input;
}

}  // namespace recedit::cli
