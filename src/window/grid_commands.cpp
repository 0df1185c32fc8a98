/*
 * Turns the grid's key, mouse and menu events into commands on the document, the clipboard and the
 * selection. Several menu items replay a key press through StringGrid1KeyDown, so item and key
 * share one path. What Delete and Insert do depends on the modifiers held and on whether the
 * selection spans whole rows or whole columns, header cells included. RunCommand shows a refused
 * command as a notice, and the status bar is refreshed after changes to rows or columns.
 */
#include <algorithm>

#include "cell_commands.h"
#include "exception.h"
#include "main_form.h"
#include "notice.h"
#include "row_column_commands.h"

namespace recedit {

namespace {

// Which of the command's modifier classes a shift state belongs to.
enum class Modifiers { None, Shift, Ctrl, Other };

// Alt, or Ctrl and Shift together, gives Other, for which Delete and Insert have no command.
Modifiers ClassOf(ShiftState s) {
  if (s.alt) return Modifiers::Other;
  if (s.shift) return s.ctrl ? Modifiers::Other : Modifiers::Shift;
  return s.ctrl ? Modifiers::Ctrl : Modifiers::None;
}

// The header column counts too: with 5 columns, a selection of columns 0 to 4 is whole, while 1 to
// 4 covers just data cells and is not.
bool IsWholeRowSelection(const GridModel& grid) {
  const GridRect s = grid.Selection();
  return s.Right - s.Left + 1 == grid.ColCount();
}

// As for rows, the span has to include header row 0.
bool IsWholeColumnSelection(const GridModel& grid) {
  const GridRect s = grid.Selection();
  return s.Bottom - s.Top + 1 == grid.RowCount();
}

// The selection commands need a data cell to select from.
bool HasDataCells(const GridModel& grid) { return grid.ColCount() > 1 && grid.RowCount() > 1; }

// Moves the current cell to row 1, or to the last row when it is on row 1.
void StepRow(GridModel& grid) { grid.SetRow(grid.Row() == 1 ? grid.RowCount() - 1 : 1); }
void StepCol(GridModel& grid) { grid.SetCol(grid.Col() == 1 ? grid.ColCount() - 1 : 1); }

// The selection starts at header row 0, which makes it count as a whole column. When the step
// changes the row, it also closes an open editor and scrolls; SetSelection alone does neither.
void SelectColumn(GridModel& grid, int col) {
  StepRow(grid);
  grid.SetSelection({col, 0, col, grid.RowCount() - 1});
}

void SelectRow(GridModel& grid, int row) {
  StepCol(grid);
  grid.SetSelection({0, row, grid.ColCount() - 1, row});
}

}  // namespace

// Only CommandRefused is handled here; other exceptions pass on to the caller.
void MainForm::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const CommandRefused& refusal) {
    ShowNotice(platform, refusal.what(), NoticeKind::Error);
  }
}

void MainForm::StringGrid1KeyDown(GridKey key, ShiftState shift) {
  const Modifiers modifiers = ClassOf(shift);
  if (key == GridKey::Return) {
    // On the last row Return stays where it is.
    if (grid.Row() + 1 < grid.RowCount()) grid.SetRow(grid.Row() + 1);
  } else if (key == GridKey::Delete || key == GridKey::Insert) {
    if (grid.EditorOpen()) return;  // the key belongs to the in-place editor
    const GridRect sel = grid.Selection();
    const bool wholeRows = IsWholeRowSelection(grid);
    // When the whole table is selected, header cells included, rows win: Delete then removes rows
    // and not columns.
    const bool wholeColumns = !wholeRows && IsWholeColumnSelection(grid);
    const int height = sel.Bottom - sel.Top + 1;
    const int width = sel.Right - sel.Left + 1;
    // Each row or column command ends with the current cell's information in the status bar.
    auto rowsOrColumns = [this](auto command, int first, int count) {
      // A command can refuse in two ways: by its return value, which beeps, or by throwing
      // CommandRefused, which RunCommand shows as a notice.
      RunCommand([&] {
        if (command(document, first, count) == CommandOutcome::Refused) platform.Beep();
      });
      ShowCurrentCellInfo();
    };
    if (key == GridKey::Delete) {
      if (modifiers == Modifiers::Shift) {
        CutSelection();
      } else if (modifiers == Modifiers::Ctrl) {
        ClearSelection();
      } else if (modifiers == Modifiers::None && wholeRows) {
        rowsOrColumns(DeleteRows, sel.Top, height);
      } else if (modifiers == Modifiers::None && wholeColumns) {
        rowsOrColumns(DeleteColumns, sel.Left, width);
      }
    } else {
      if (modifiers == Modifiers::Ctrl) {
        CopySelection();
      } else if (modifiers == Modifiers::Shift) {
        PasteClipboardText();
      } else if (modifiers == Modifiers::None && wholeRows) {
        rowsOrColumns(InsertRows, sel.Top, height);
      } else if (modifiers == Modifiers::None && wholeColumns) {
        rowsOrColumns(InsertColumns, sel.Left, width);
      }
    }
  }
  // Shift and Ctrl keep the selection, so it can be extended or copied; a plain key reduces it to
  // the current cell, also after rows or columns were inserted or deleted.
  if (modifiers == Modifiers::None) CollapseSelection();
}

// These items replay the key of the same command, so they too do nothing while the in-place editor
// is open.
void MainForm::Cut1Click() { StringGrid1KeyDown(GridKey::Delete, {.shift = true}); }
void MainForm::Copy1Click() { StringGrid1KeyDown(GridKey::Insert, {.ctrl = true}); }
// Ctrl+V comes here without the Edit menu's handler: with Paste disabled it only beeps.
void MainForm::Paste1Click() {
  if (!CanPaste()) {
    platform.Beep();
    return;
  }
  StringGrid1KeyDown(GridKey::Insert, {.shift = true});
}
void MainForm::Clear1Click() { StringGrid1KeyDown(GridKey::Delete, {.ctrl = true}); }
void MainForm::Insert1Click() { StringGrid1KeyDown(GridKey::Insert, {}); }
void MainForm::Delete1Click() { StringGrid1KeyDown(GridKey::Delete, {}); }

void MainForm::Undo1Click() {
  // In the editor, undo abandons the edit: the cell gets back the text it had.
  if (grid.EditorOpen()) {
    grid.CancelEditor();
    return;
  }
  if (const auto touched = document.Undo()) SelectTouched(*touched);
}

void MainForm::Redo1Click() {
  if (!document.CanRedo()) return;  // its key keeps an open editor open then
  if (grid.EditorOpen()) grid.HideEditor();
  if (const auto touched = document.Redo()) SelectTouched(*touched);
}

// Selects the cells an undo or redo changed, and shows them.
void MainForm::SelectTouched(GridRect touched) {
  const int lastCol = grid.ColCount() - 1;
  const int lastRow = grid.RowCount() - 1;
  // The change may have removed rows or columns, so the rectangle is fitted to the present table:
  // with 5 columns, a touched range of 5 to 7 becomes 4 to 4. Left and Top may lie on the header,
  // but Right and Bottom may not, as they become the current cell.
  touched.Left = std::clamp(touched.Left, 0, lastCol);
  touched.Right = std::clamp(touched.Right, grid.FixedCols(), lastCol);
  touched.Top = std::clamp(touched.Top, 0, lastRow);
  touched.Bottom = std::clamp(touched.Bottom, grid.FixedRows(), lastRow);
  // The current cell goes to the far corner, scrolled into view, as a drag would leave it.
  grid.SetCol(touched.Right);
  grid.SetRow(touched.Bottom);
  // Set last, because a move by SetCol or SetRow shrinks the selection to one cell.
  grid.SetSelection({std::min(touched.Left, touched.Right), std::min(touched.Top, touched.Bottom),
                     touched.Right, touched.Bottom});
  ShowCurrentCellInfo();
}

void MainForm::Select1Click() {
  if (HasDataCells(grid)) SelectRow(grid, grid.Row());
}

void MainForm::Select2Click() {
  if (HasDataCells(grid)) SelectColumn(grid, grid.Col());
}

void MainForm::Select3Click() {
  if (!HasDataCells(grid)) return;
  StepRow(grid);
  StepCol(grid);
  // Header cells stay out, so this selection counts neither as whole rows nor as whole columns.
  grid.SetSelection({1, 1, grid.ColCount() - 1, grid.RowCount() - 1});
}

// Releasing on a column header selects that column, on a row header that row, and on the corner
// all data cells. Elsewhere the release changes nothing.
void MainForm::StringGrid1MouseUp(std::optional<GridCell> cell) {
  if (!cell || !HasDataCells(grid)) return;
  const auto [c, r] = *cell;
  if (c < 0 || r < 0 || c >= grid.ColCount() || r >= grid.RowCount()) return;
  if (c > 0 && r == 0) {
    // SelectColumn steps only the row, so the clicked column has to be made current first.
    grid.SetCol(c);
    SelectColumn(grid, c);
  } else if (c == 0 && r > 0) {
    grid.SetRow(r);
    SelectRow(grid, r);
  } else if (c == 0 && r == 0) {
    Select3Click();
  }
}

void MainForm::StringGrid1MouseMove(std::optional<GridCell> cell) {
  // A cell that differs in a comparison shows the other text in place of the usual hint.
  if (const std::string* other =
          cell && Comparison ? Comparison->OtherText(cell->col, cell->row) : nullptr) {
    grid.Hint = "other: " + *other;
    grid.ShowHint = true;
    return;
  }
  const char* hint = nullptr;
  if (cell && cell->row == 0 && cell->col > 0) {
    hint = "Select or move column";
  } else if (cell && cell->col == 0 && cell->row > 0) {
    hint = "Select or move row";
  } else if (cell && cell->col == 0 && cell->row == 0) {
    hint = "Select table";
  }
  if (hint) grid.Hint = hint;
  // Without a hint the old text remains in Hint but is not shown.
  grid.ShowHint = hint != nullptr;
}

void MainForm::StringGrid1ColumnMoved(int fromIndex, int toIndex) {
  MoveColumn(document, fromIndex, toIndex);
  ShowCurrentCellInfo();
}

void MainForm::StringGrid1RowMoved(int fromIndex, int toIndex) {
  MoveRow(document, fromIndex, toIndex);
  ShowCurrentCellInfo();
}

void MainForm::Edit1Click() {
  menus.paste = CanPaste();
  // An open editor is enough to enable Undo, since Undo then abandons the edit.
  menus.undo = document.CanUndo() || grid.EditorOpen();
  menus.redo = document.CanRedo();
}

void MainForm::Constructor1Click() {
  const bool wholeColumns = IsWholeColumnSelection(grid);
  menus.insertColumns = wholeColumns;
  menus.deleteColumns = wholeColumns;
  menus.columnType = wholeColumns;
}

void MainForm::Row1Click() {
  const bool wholeRows = IsWholeRowSelection(grid);
  menus.insertRows = wholeRows;
  menus.deleteRows = wholeRows;
}

// Keeps the current cell, not the one where the selection began: a selection dragged from column 2
// to column 5 ends on column 5.
void MainForm::CollapseSelection() {
  const GridRect s = grid.Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) return;
  const int col = grid.Col();
  const int row = grid.Row();
  grid.SetSelection({col, row, col, row});
}

void MainForm::ClearSelection() { ClearCells(document, grid.Selection(), "clear"); }

}  // namespace recedit
