#include "cli_commands.h"
#include "column_input.h"
#include "record_sort.h"

namespace recedit::cli {

int RunSort(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  ColumnInput input = OpenColumnInput(options, format, io, true);
  const std::string& path = *options.output;
  RecordFileWriter out(path, format, input.fields);
  SortRecordStream(*input.reader, input.field,
                   options.descending ? SortDirection::Descending : SortDirection::Ascending, out,
                   path);
  out.Finish();
  return kExitOk;
}

}  // namespace recedit::cli
