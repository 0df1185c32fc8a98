#include "cell_commands.h"

#include <algorithm>

namespace recedit {

void ClearCells(Document& document, GridRect rect, const std::string& name) {
  Change change(document, name);
  // Rows beyond the store and columns beyond a row's width hold nothing to clear.
  const int lastRow = std::min(rect.bottom, document.RowExtent() - 1);
  for (int r = rect.top; r <= lastRow; ++r) {
    const int lastCol = std::min(rect.right, document.RowAt(r).Width() - 1);
    for (int c = rect.left; c <= lastCol; ++c) change.SetCell(c, r, {});
  }
  change.Commit(rect);
}

}  // namespace recedit
