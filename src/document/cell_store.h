#pragma once

#include <string_view>
#include <vector>

#include "cell_row.h"

namespace recedit {

// Texts of a grid by (column, row), for any indices. Unwritten cells read empty. The store
// knows nothing of the grid's size, so texts outside it survive every resize.
class CellStore {
 public:
  // The cell's text, and every byte it stores (CellRow); valid until the cell's row changes.
  [[nodiscard]] std::string_view Get(int col, int row) const;
  [[nodiscard]] std::string_view Stored(int col, int row) const;
  // Replaces what the cell stores, whole.
  void Set(int col, int row, std::string_view stored);
  // The row for bulk writing; creates it when needed.
  [[nodiscard]] CellRow& Row(int row);
  // An existing row: row < RowExtent().
  [[nodiscard]] const CellRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  void ReserveRows(int rows);
  // Moves row from to row to; those between shift one place towards from.
  void MoveRow(int from, int to);
  // Rows [first, last) turn so that row middle comes first.
  void RotateRows(int first, int middle, int last);
  // The same for a column, in every row.
  void MoveColumn(int from, int to);
  // One past the last row that was ever written.
  [[nodiscard]] int RowExtent() const { return static_cast<int>(rows_.size()); }

 private:
  std::vector<CellRow> rows_;
};

}  // namespace recedit
