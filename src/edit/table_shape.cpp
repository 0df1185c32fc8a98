/*
 * Checks the size asked for, then resizes the fields and the grid within one Change, turning a
 * lack of memory into a refused command.
 */
#include "table_shape.h"

#include <cstdint>
#include <new>
#include <vector>

#include "exception.h"

namespace recedit {

void ResizeTable(Change& change, std::size_t fieldCount, std::size_t recordCount,
                 const Progress& progress) {
  // The header row takes one more: 2147483646 records make 2147483647 rows, the largest int, so
  // INT32_MAX records are already too many.
  if (recordCount >= static_cast<std::size_t>(INT32_MAX)) {
    throw CommandRefused("A table can have at most 2147483646 records.");
  }
  if (fieldCount > kMaxFieldCount) throw CommandRefused("A table can have at most 65535 fields.");
  try {
    change.ResizeFields(fieldCount);
    change.SetSize(static_cast<int>(fieldCount) + 1, static_cast<int>(recordCount) + 1, progress);
  } catch (const std::bad_alloc&) {
    throw CommandRefused(kOutOfMemoryText);
  }
}

void SetTableSize(Document& document, std::size_t fieldCount, std::size_t recordCount,
                  const Progress& progress) {
  Change change(document, "table size");
  ResizeTable(change, fieldCount, recordCount, progress);
  change.Commit({1, 1, document.ColCount() - 1, document.RowCount() - 1});
}

}  // namespace recedit
