#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "cli_options.h"
#include "cli_run.h"
#include "file_records.h"
#include "record_file_reader.h"
#include "value_order.h"

namespace recedit::cli {

// A record file opened for a command on one of its fields (--column).
struct ColumnInput {
  std::shared_ptr<RecordFileReader> reader;
  std::shared_ptr<const FileRecords> records;  // the reader's, read in order through RecordSource
  std::vector<FieldDesc> fields;               // the layout the records were read with
  std::size_t field = 0;                       // from 0
};

// Opens the input as export does, tells io.err what the editor would warn of, and finds the
// --column. Throws UsageError for a column the layout has not, DataError for a file whose
// records cannot be read, or (with wholeRecords) that ends in a partial record that a write
// would lose (see RequireWholeRecords).
[[nodiscard]] ColumnInput OpenColumnInput(const CliOptions& options, const HeaderItems& format,
                                          CliIo& io, bool wholeRecords);

}  // namespace recedit::cli
