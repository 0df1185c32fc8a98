/*
 * Sorts a record file by one field into a new record file. OpenColumnInput supplies the records
 * and the field, a RecordFileWriter takes the sorted records, and RecordOutput delivers the result
 * as the last step.
 */
#include <optional>

#include "cli_commands.h"
#include "column_input.h"
#include "interrupt_cleanup.h"
#include "record_output.h"
#include "record_sort.h"

namespace recedit::cli {

int RunSort(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  // With true, an input whose partial last record would be lost is refused before any output is
  // set up.
  ColumnInput input = OpenColumnInput(options, format, io, true);
  const RecordFileReader& reader = *input.reader;
  RecordOutput output(*options.output, io.outFd);
  const std::string& path = output.Path();
  // The bytes around the records are written back in their places, as a save does.
  InterruptCleanup cleanup;
  std::optional<RecordFileWriter> out;
  // The writer is created inside the callback, which returns its temporary path for the cleanup to
  // know; out must be filled before the sort below dereferences it.
  cleanup.Add([&] {
    out.emplace(path, format, input.fields, reader.Header().leading);
    return out->TemporaryPath();
  });
  SortRecordStream(*input.records, input.field,
                   options.descending ? SortDirection::Descending : SortDirection::Ascending, *out,
                   path, kSortMemoryBytes, &cleanup);
  // Finish gets the input's trailing partial record and must come before Deliver, which hands on
  // the finished file.
  out->Finish(reader.ReadPartialRecord());
  output.Deliver();
  return kExitOk;
}

}  // namespace recedit::cli
