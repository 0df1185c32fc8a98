#pragma once

#include <functional>
#include <string_view>

#include "document.h"
#include "table_shape.h"

namespace recedit::bench {

// Gives the document fields x records and fills every data cell with text(col, row), as an open
// would: nothing is recorded, and the result is the saved state with an empty history.
inline void FillTable(Document& doc, int fields, int records,
                      const std::function<std::string_view(int col, int row)>& text) {
  {
    Change fill(doc, "fill", false);
    ResizeTable(fill, static_cast<std::size_t>(fields), static_cast<std::size_t>(records));
    for (int r = 1; r <= records; ++r) {
      CellRow& row = fill.WritableRow(r);
      row.Reserve(fields + 1, static_cast<std::size_t>(fields) * 12 + 8);
      for (int c = 1; c <= fields; ++c) row.Set(c, text(c, r));
    }
    fill.Commit({});
  }
  doc.ClearHistory(true);
}

}  // namespace recedit::bench
