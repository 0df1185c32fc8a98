/*
 * Turns the command's input name into an open reader with a known layout, and offers checks to run
 * on that reader afterwards. OpenRecordInput settles that a layout exists before it opens
 * anything, and leaves header problems and a partial last record recorded in the reader instead of
 * refusing them. The two Require functions turn those into a DataError, while RecordProblems
 * gathers them as text, so a caller chooses between stopping and reporting.
 */
#include "record_input.h"

#include <sys/stat.h>

#include "cli_commands.h"
#include "field_list.h"
#include "standard_input.h"
#include "usage_error.h"

namespace recedit::cli {

std::shared_ptr<RecordFileReader> OpenRecordInput(const CliOptions& options,
                                                  const HeaderItems& format, int stdinFd) {
  const std::string& name = options.input;
  if (!format.hasFieldTable && !options.fields) {
    throw UsageError(name +
                     ": these header items have no field table: give the layout with --fields, "
                     "e.g. --fields s32,u4, or --layout FILE");
  }
  // Empty without --fields, which the check above lets through only when the format has a field
  // table to give the layout.
  const std::vector<FieldDesc> fields = options.fields.value_or(std::vector<FieldDesc>{});
  std::shared_ptr<RecordFileReader> reader;
  if (name == "-") {
    reader = std::make_shared<RecordFileReader>(RegularFileOf(stdinFd), "standard input", format,
                                                fields, options.headerBytes);
  } else {
    struct stat st {};
    // A name that stat fails on, or a directory, goes on to the reader's constructor, so this
    // message is kept for pipes, devices and the like.
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      throw DataError("'" + name + "' is not a regular file: records are read up to its size, " +
                      "which a pipe or device does not have; give it as '-' (standard input)");
    }
    reader = std::make_shared<RecordFileReader>(name, format, fields, options.headerBytes);
  }
  const RecordHeader& h = reader->Header();
  // Compared only when the header yielded a table and the user gave a layout too. A layout from
  // --layout also arrives in options.fields; options.layout just picks the option the message
  // names.
  if (h.entries && options.fields && !SameShapes(*h.entries, *options.fields)) {
    throw DataError(name + ": the file's field table says " + FieldListText(*h.entries) + ", but " +
                    (options.layout ? "--layout" : "--fields") + " says " +
                    FieldListText(*options.fields));
  }
  return reader;
}

std::shared_ptr<const FileRecords> RecordsOfInput(std::shared_ptr<const RecordFileReader> reader,
                                                  const CliOptions& options) {
  return RecordsOfFile(std::move(reader), options.fields.value_or(std::vector<FieldDesc>{}));
}

void RequireReadableRecords(const RecordFileReader& reader, const std::string& name) {
  const RecordHeader& h = reader.Header();
  // Only readable decides: problems in a header that can still be read do not throw here.
  if (h.readable) return;
  std::string text;
  for (const std::string& p : h.problems) text += (text.empty() ? "" : "; ") + p;
  throw DataError(name + ": " + text + " (the editor would not read its records)");
}

void RequireWholeRecords(const RecordFileReader& reader, const CliOptions& options,
                         const HeaderItems& format) {
  // The editor keeps them only where the layout's header bytes apply: without a field table.
  if (reader.PartialBytes() == 0 || (options.layout && !format.hasFieldTable)) return;
  throw DataError(options.input + ": the file ends in a partial record (" +
                  std::to_string(reader.PartialBytes()) + " bytes after record " +
                  std::to_string(reader.WholeRecords()) + "); nothing was written");
}

std::vector<std::string> RecordProblems(const RecordFileReader& reader) {
  const RecordHeader& h = reader.Header();
  std::vector<std::string> problems = h.problems;
  // Whole and partial records are counted only under a readable header; otherwise the header's own
  // problems are the full list.
  if (!h.readable) return problems;
  const std::uint64_t whole = reader.WholeRecords();
  // Without a count item there is nothing to compare. A partial record is not in whole, so it can
  // appear beside a count that matches.
  if (h.countItem && *h.countItem != whole) {
    problems.push_back("bad Records Count: the header says " + std::to_string(*h.countItem) +
                       ", the file holds " + std::to_string(whole));
  }
  // With 10-byte records and 34 bytes after the header, whole is 3 and partial is 4.
  if (const std::uint64_t partial = reader.PartialBytes(); partial != 0) {
    problems.push_back("partial record: " + std::to_string(partial) +
                       " bytes after the last whole record (records have " +
                       std::to_string(h.layout.recordSize) + " bytes)");
  }
  return problems;
}

}  // namespace recedit::cli
