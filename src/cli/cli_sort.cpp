#include "cli_commands.h"
#include "column_input.h"
#include "record_output.h"
#include "record_sort.h"

namespace recedit::cli {

int RunSort(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  ColumnInput input = OpenColumnInput(options, format, io, true);
  RecordOutput output(*options.output, io.outFd);
  RecordFileWriter out(output.Path(), format, input.fields);
  SortRecordStream(*input.reader, input.field,
                   options.descending ? SortDirection::Descending : SortDirection::Ascending, out,
                   output.Path());
  out.Finish();
  output.Deliver();
  return kExitOk;
}

}  // namespace recedit::cli
