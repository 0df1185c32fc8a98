#pragma once

#include <cstdint>
#include <functional>

#include "document.h"
#include "progress.h"

namespace recedit {

// Calls visit(row, field) with the bytes of column col's field for each data row in order, read
// from the open file a block at a time, without decoding a text: when the table shows the file's
// layout and every row shows a record of the file, mostly in runs in the file's order (rows
// scattered over the file would be read a record at a time). False, having called nothing, when
// that is not so; false too when a record could not be read (a ReadFailureGuard then tells).
// Reports progress as rows done after doneBefore of total.
bool ForEachFileField(const Document& document, int col, const Progress& progress,
                      std::uint64_t doneBefore, std::uint64_t total,
                      const std::function<void(int, const std::uint8_t*)>& visit);

}  // namespace recedit
