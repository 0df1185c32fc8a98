/*
 * Turns selection commands, clicks on header cells and touched ranges into a current cell and a
 * selected rectangle on the shared grid. The row, column and table commands do nothing unless a
 * data cell exists; they then step the current cell and set the rectangle last. Row 0 and column 0
 * hold the headers, so data cells count from 1. Rectangles are written left, top, right, bottom.
 */
#include "selection_commands.h"

#include <algorithm>

namespace recedit {

namespace {

// The selection commands need a data cell to select from.
bool HasDataCells(const GridModel& grid) { return grid.ColCount() > 1 && grid.RowCount() > 1; }

// Moves the current cell to row 1, or to the last row when it is on row 1.
void StepRow(GridModel& grid) { grid.SetRow(grid.Row() == 1 ? grid.RowCount() - 1 : 1); }
// With 4 columns, column 1 goes to 3 and columns 2 and 3 go to 1; with one data column it stays at
// 1.
void StepCol(GridModel& grid) { grid.SetCol(grid.Col() == 1 ? grid.ColCount() - 1 : 1); }

// Gives nullptr for no cell and for a data cell, which ShowHint takes as no hint.
const char* HeaderHint(std::optional<GridCell> cell) {
  if (!cell) return nullptr;
  if (cell->row == 0 && cell->col > 0) return "Select or move column";
  if (cell->col == 0 && cell->row > 0) return "Select or move row";
  if (cell->col == 0 && cell->row == 0) return "Select table";
  return nullptr;
}

}  // namespace

void SelectionCommands::SelectColumnOf(int col) {
  StepRow(grid_);
  // Runs from header row 0, unlike SelectTable, which starts at cell (1, 1).
  grid_.SetSelection({col, 0, col, grid_.RowCount() - 1});
}

void SelectionCommands::SelectRowOf(int row) {
  StepCol(grid_);
  grid_.SetSelection({0, row, grid_.ColCount() - 1, row});
}

void SelectionCommands::SelectRow() {
  if (HasDataCells(grid_)) SelectRowOf(grid_.Row());
}

void SelectionCommands::SelectColumn() {
  if (HasDataCells(grid_)) SelectColumnOf(grid_.Col());
}

void SelectionCommands::SelectTable() {
  if (!HasDataCells(grid_)) return;
  StepRow(grid_);
  StepCol(grid_);
  grid_.SetSelection({1, 1, grid_.ColCount() - 1, grid_.RowCount() - 1});
}

void SelectionCommands::HeaderReleased(std::optional<GridCell> cell) {
  if (!cell || !HasDataCells(grid_)) return;
  const auto [c, r] = *cell;
  // The cell may lie outside the table, so it is checked before it can become the current one.
  if (c < 0 || r < 0 || c >= grid_.ColCount() || r >= grid_.RowCount()) return;
  if (c > 0 && r == 0) {
    grid_.SetCol(c);
    SelectColumnOf(c);
  } else if (c == 0 && r > 0) {
    grid_.SetRow(r);
    SelectRowOf(r);
  } else if (c == 0 && r == 0) {
    SelectTable();
  }
}

void SelectionCommands::Collapse() {
  const GridRect s = grid_.Selection();
  // A selection of one cell is left as it is.
  if (s.left == s.right && s.top == s.bottom) return;
  // Read before SetSelection, which can move the current cell.
  const int col = grid_.Col();
  const int row = grid_.Row();
  grid_.SetSelection({col, row, col, row});
}

// The table may have shrunk since: with last column 3, touched columns 5 to 7 become 3 to 3. The
// far corner is also kept out of the fixed cells, so the table needs a column and a row beyond
// them, as std::clamp takes no low bound above its high one.
void SelectionCommands::SelectTouched(GridRect touched) {
  const int lastCol = grid_.ColCount() - 1;
  const int lastRow = grid_.RowCount() - 1;
  touched.left = std::clamp(touched.left, 0, lastCol);
  touched.right = std::clamp(touched.right, grid_.FixedCols(), lastCol);
  touched.top = std::clamp(touched.top, 0, lastRow);
  touched.bottom = std::clamp(touched.bottom, grid_.FixedRows(), lastRow);
  // The current cell goes to the far corner, scrolled into view, as a drag would leave it.
  grid_.SetCol(touched.right);
  grid_.SetRow(touched.bottom);
  // A rectangle given with left beyond right, or top below bottom, shrinks to its right column or
  // bottom row.
  grid_.SetSelection({std::min(touched.left, touched.right), std::min(touched.top, touched.bottom),
                      touched.right, touched.bottom});
  status_.ShowCurrentCell();
}

void SelectionCommands::ShowHint(std::optional<GridCell> cell, const TableComparison* comparison) {
  // A comparison text goes before a header hint; without a cell, a comparison or a text for the
  // cell, the header hint decides.
  if (const std::string* other =
          cell && comparison ? comparison->OtherText(cell->col, cell->row) : nullptr) {
    grid_.hint = "other: " + *other;
    grid_.showHint = true;
    return;
  }
  const char* hint = HeaderHint(cell);
  if (hint) grid_.hint = hint;
  // Without a hint the old text stays in the grid and is just not shown.
  grid_.showHint = hint != nullptr;
}

}  // namespace recedit
