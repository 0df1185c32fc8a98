#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "cli_options.h"
#include "cli_run.h"
#include "record_file_reader.h"
#include "value_order.h"

namespace recedit::cli {

// A record file opened for a command on one of its fields (--column).
struct ColumnInput {
  std::unique_ptr<RecordFileReader> reader;
  std::vector<FieldDesc> fields;  // the layout the records were read with
  std::size_t field = 0;          // from 0
};

// Opens the input as export does, tells io.err what the editor would warn of, and finds the
// --column. Throws UsageError for a column the layout has not, DataError for a file whose
// records cannot be read, or (with wholeRecords) that ends in a partial record that a write
// would lose (see RequireWholeRecords).
[[nodiscard]] ColumnInput OpenColumnInput(const CliOptions& options, const HeaderItems& format,
                                          CliIo& io, bool wholeRecords);

// The text of a field that orders as the editor's cell text does, and its order: the cell text,
// except for hex, whose bytes themselves order the same as its digits. scratch has
// kDecodeScratch bytes; the view lives in record or scratch.
[[nodiscard]] std::string_view FieldKeyText(const std::uint8_t* record,
                                            const RecordLayout::Field& field, char* scratch);
[[nodiscard]] ValueOrder FieldKeyOrder(const RecordLayout::Field& field);

}  // namespace recedit::cli
