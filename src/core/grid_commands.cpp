/*
 * Turns keys, menu clicks and mouse events on the grid into selection, clipboard, clearing and row
 * or column commands. The editing menu items replay the matching key press, so StringGrid1KeyDown
 * decides which command runs, from the modifiers and the shape of the selection. A selection that
 * includes the header cells marks whole rows or columns, and the selection helpers build that
 * shape for the key handler to recognise. After a column or row move, the handlers here bring
 * descriptors, header numbers and cell info back in step.
 */
#include <algorithm>

#include "clipboard_exchange.h"
#include "main_form.h"
#include "row_column_commands.h"

namespace recedit {

namespace {

// Which of the command's modifier classes a shift state belongs to.
enum class Modifiers { None, Shift, Ctrl, Other };

// Alt with anything, and Shift together with Ctrl, become Other, which runs no Delete or Insert
// command and does not collapse the selection.
Modifiers ClassOf(ShiftState s) {
  if (s.alt) return Modifiers::Other;
  if (s.shift) return s.ctrl ? Modifiers::Other : Modifiers::Shift;
  return s.ctrl ? Modifiers::Ctrl : Modifiers::None;
}

// The width must count header column 0 too: in a 6-column grid, 0 to 5 gives 6 and passes, while 1
// to 5 gives 5 and fails.
bool IsWholeRowSelection(const GridModel& grid) {
  const GridRect s = grid.Selection();
  return s.Right - s.Left + 1 == grid.ColCount();
}

bool IsWholeColumnSelection(const GridModel& grid) {
  const GridRect s = grid.Selection();
  return s.Bottom - s.Top + 1 == grid.RowCount();
}

// The selection commands need a data cell to select from.
bool HasDataCells(const GridModel& grid) { return grid.ColCount() > 1 && grid.RowCount() > 1; }

// Moves the current cell to row 1, or to the last row when it is on row 1.
void StepRow(GridModel& grid) { grid.SetRow(grid.Row() == 1 ? grid.RowCount() - 1 : 1); }
void StepCol(GridModel& grid) { grid.SetCol(grid.Col() == 1 ? grid.ColCount() - 1 : 1); }

// Stepping the row first closes an open editor when the row really changes, which SetSelection
// alone would not do. Row 0 is included so that IsWholeColumnSelection accepts the result.
void SelectColumn(GridModel& grid, int col) {
  StepRow(grid);
  grid.SetSelection({col, 0, col, grid.RowCount() - 1});
}

void SelectRow(GridModel& grid, int row) {
  StepCol(grid);
  grid.SetSelection({0, row, grid.ColCount() - 1, row});
}

}  // namespace

void MainForm::StringGrid1KeyDown(std::uint16_t key, ShiftState shift) {
  const Modifiers modifiers = ClassOf(shift);
  if (key == vk::Return) {
    if (StringGrid1.Row() + 1 < StringGrid1.RowCount()) StringGrid1.SetRow(StringGrid1.Row() + 1);
  } else if (key == vk::Delete || key == vk::Insert) {
    if (StringGrid1.EditorOpen()) return;  // the key belongs to the in-place editor
    const GridRect sel = StringGrid1.Selection();
    const bool wholeRows = IsWholeRowSelection(StringGrid1);
    // Rows win when the selection spans the entire grid with its headers, so a plain Delete then
    // removes rows, not columns.
    const bool wholeColumns = !wholeRows && IsWholeColumnSelection(StringGrid1);
    const int height = sel.Bottom - sel.Top + 1;
    const int width = sel.Right - sel.Left + 1;
    if (key == vk::Delete) {
      if (modifiers == Modifiers::Shift) {
        CutSelection(*this);
      } else if (modifiers == Modifiers::Ctrl) {
        ClearSelection();
      } else if (modifiers == Modifiers::None && wholeRows) {
        DeleteRows(*this, sel.Top, height);
      } else if (modifiers == Modifiers::None && wholeColumns) {
        DeleteColumns(*this, sel.Left, width);
      }
    } else {
      if (modifiers == Modifiers::Ctrl) {
        CopySelection(*this);
      } else if (modifiers == Modifiers::Shift) {
        PasteClipboardText();
      } else if (modifiers == Modifiers::None && wholeRows) {
        InsertRows(*this, sel.Top, height);
      } else if (modifiers == Modifiers::None && wholeColumns) {
        InsertColumns(*this, sel.Left, width);
      }
    }
  }
  // Comes after the command, so the shape tests above saw the full selection. An unmodified key
  // that gets here leaves just the current cell selected.
  if (modifiers == Modifiers::None) CollapseSelection();
}

void MainForm::Cut1Click() { StringGrid1KeyDown(vk::Delete, {.shift = true}); }
void MainForm::Copy1Click() { StringGrid1KeyDown(vk::Insert, {.ctrl = true}); }
void MainForm::Paste1Click() { StringGrid1KeyDown(vk::Insert, {.shift = true}); }
void MainForm::Clear1Click() { StringGrid1KeyDown(vk::Delete, {.ctrl = true}); }
void MainForm::Insert1Click() { StringGrid1KeyDown(vk::Insert, {}); }
void MainForm::Delete1Click() { StringGrid1KeyDown(vk::Delete, {}); }

void MainForm::Select1Click() {
  if (HasDataCells(StringGrid1)) SelectRow(StringGrid1, StringGrid1.Row());
}

void MainForm::Select2Click() {
  if (HasDataCells(StringGrid1)) SelectColumn(StringGrid1, StringGrid1.Col());
}

// Starts at cell 1,1 without the headers, so the result counts as neither whole rows nor whole
// columns: Delete without modifiers removes nothing, while Ctrl+Delete clears the data.
void MainForm::Select3Click() {
  if (!HasDataCells(StringGrid1)) return;
  StepRow(StringGrid1);
  StepCol(StringGrid1);
  StringGrid1.SetSelection({1, 1, StringGrid1.ColCount() - 1, StringGrid1.RowCount() - 1});
}

void MainForm::StringGrid1MouseUp(std::optional<GridCell> cell) {
  if (!cell || !HasDataCells(StringGrid1)) return;
  const auto [c, r] = *cell;
  if (c < 0 || r < 0 || c >= StringGrid1.ColCount() || r >= StringGrid1.RowCount()) return;
  if (c > 0 && r == 0) {
    StringGrid1.SetCol(c);
    SelectColumn(StringGrid1, c);
  } else if (c == 0 && r > 0) {
    StringGrid1.SetRow(r);
    SelectRow(StringGrid1, r);
  } else if (c == 0 && r == 0) {
    Select3Click();
  }
}

void MainForm::StringGrid1MouseMove(std::optional<GridCell> cell) {
  const char* hint = nullptr;
  if (cell && cell->row == 0 && cell->col > 0) {
    hint = "Select or move column";
  } else if (cell && cell->col == 0 && cell->row > 0) {
    hint = "Select or move row";
  } else if (cell && cell->col == 0 && cell->row == 0) {
    hint = "Select table";
  }
  // A std::string cannot take a null pointer, so over data cells the old text stays and ShowHint
  // alone is switched off.
  if (hint) StringGrid1.Hint = hint;
  StringGrid1.ShowHint = hint != nullptr;
}

void MainForm::StringGrid1ColumnMoved(int fromIndex, int toIndex) {
  auto& descs = table.FieldDescs;
  const auto count = static_cast<int>(descs.size());
  const int from = fromIndex - 1;
  const int to = toIndex - 1;
  if (from >= 0 && to >= 0 && from < count && to < count) {
    // The descriptor travels with its column, as the grid moved the cells.
    const auto first = descs.begin();
    // Grid indices are one above descriptor indices. Moving grid column 1 to 3 gives from 0 and to
    // 2, turning A B C D into B C A D; moving 3 to 1 takes the other branch and gives C A B D.
    if (from < to) {
      std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
      std::rotate(first + to, first + from, first + from + 1);
    }
  }
  table.NumberHeaders();
  table.ShowCellInfo(StringGrid1.Col() - 1, StringGrid1.Row() - 1);
  table.Modified = true;
}

void MainForm::StringGrid1RowMoved(int, int) {
  table.NumberHeaders();
  table.ShowCellInfo(StringGrid1.Col() - 1, StringGrid1.Row() - 1);
  table.Modified = true;
}

void MainForm::Edit1Click() { menus.Paste1 = !ReadClipboardText().empty(); }

void MainForm::Constructor1Click() {
  const bool wholeColumns = IsWholeColumnSelection(StringGrid1);
  menus.Insert1 = wholeColumns;
  menus.Delete1 = wholeColumns;
  menus.Size2 = wholeColumns;
}

void MainForm::Row1Click() {
  const bool wholeRows = IsWholeRowSelection(StringGrid1);
  menus.Insert2 = wholeRows;
  menus.Delete2 = wholeRows;
}

// Keeps the current cell, which SetSelection puts at the bottom-right: a whole row 2 selected in a
// 6-column grid collapses to column 5, row 2.
void MainForm::CollapseSelection() {
  const GridRect s = StringGrid1.Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) return;
  const int col = StringGrid1.Col();
  const int row = StringGrid1.Row();
  StringGrid1.SetSelection({col, row, col, row});
}

void MainForm::ClearSelection() {
  const GridRect s = StringGrid1.Selection();
  CellStore& store = StringGrid1.Store();
  // Rows beyond the store and columns beyond a row's width hold nothing to clear.
  const int lastRow = std::min(s.Bottom, store.RowExtent() - 1);
  for (int r = s.Top; r <= lastRow; ++r) {
    CellRow& row = store.Row(r);
    const int lastCol = std::min(s.Right, row.Width() - 1);
    for (int c = s.Left; c <= lastCol; ++c) {
      if (r == 0 || c == 0) {
        table.SetCell(c, r, {});  // through the grid, which renumbers it at the next resize or move
      } else if (!row.Get(c).empty()) {
        // Direct store writes bypass table.SetCell, so the flag is set by hand, and just when a
        // text really disappears.
        table.Modified = true;
        row.Set(c, {});
      }
    }
  }
  StringGrid1.SetCell(s.Left, s.Top, {});  // one write through the grid repaints the view
}

}  // namespace recedit
