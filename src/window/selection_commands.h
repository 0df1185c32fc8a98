#pragma once

#include <optional>

#include "grid_model.h"
#include "status_bar.h"
#include "table_comparison.h"

namespace recedit {

// Selecting by rows, columns and the whole table, from the menus and from the header cells, and
// the hints over the header cells.
class SelectionCommands {
 public:
  SelectionCommands(GridModel& grid, StatusBar& status) : grid_(grid), status_(status) {}

  // The current row, the current column, all data cells; nothing without data cells.
  void SelectRow();
  void SelectColumn();
  void SelectTable();
  // A mouse button released over a header cell selects its column or row, or the table.
  void HeaderReleased(std::optional<GridCell> cell);
  // The selection shrinks to the current cell.
  void Collapse();
  // Selects the cells a step touched, as far as the table still has them.
  void SelectTouched(GridRect touched);
  // The hint over a cell: the other file's value of a changed cell while comparing, or what a
  // header cell selects.
  void ShowHint(std::optional<GridCell> cell, const TableComparison* comparison);

 private:
  void SelectColumnOf(int col);
  void SelectRowOf(int row);

  GridModel& grid_;
  StatusBar& status_;
};

}  // namespace recedit
