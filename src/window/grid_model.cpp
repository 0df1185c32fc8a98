/*
 * Holds the state of the table view over a Document: current cell, selection and in-place editor.
 * The selection is the rectangle between anchor_ and the current cell, so moving the current cell
 * alone extends it. Key and mouse movement passes through MoveCurrent, which closes the editor
 * first. Typed text goes to the document at once and is committed or reverted when the editor
 * closes. The observer is told what to redraw, and the On... callbacks let the owner react.
 */
#include "grid_model.h"

#include <algorithm>

namespace recedit {

GridModel::GridModel(Document& document) : doc_(document) {}

void GridModel::Changed() {
  if (observer_) observer_->GridChanged();
}

void GridModel::WriteEditedCell(std::string_view text) {
  doc_.WriteEditedCell(col_, row_, text);
  RefreshEditor();
}

void GridModel::DocumentChanged() {
  // Comes first, because the lines below read the current cell, which a shrunken table may no
  // longer have.
  ClampCurrent();
  // The editor is refreshed only when the cell's text differs from its own, so typing is not
  // disturbed by unrelated changes.
  if (editing_ && Cell(col_, row_) != editorText_) RefreshEditor();
  Changed();
  if (OnDocumentChanged) OnDocumentChanged();
}

void GridModel::RefreshEditor() {
  if (!editing_) return;
  editorText_ = Cell(col_, row_);
  if (observer_) observer_->EditorTextReplaced(editorText_);
}

void GridModel::ClampCurrentTo(int colCount, int rowCount) {
  auto clamp = [](int v, int fixed, int count) {
    return std::clamp(v, fixed, std::max(count - 1, 0));
  };
  // The current cell stays off row and column 0 while others exist: with 5 columns, column 7
  // becomes 4 and column 0 becomes 1. With one column or none, the result is 0. The anchor may
  // rest on a header cell.
  const int col = clamp(col_, colCount > 1 ? 1 : 0, colCount);
  const int row = clamp(row_, rowCount > 1 ? 1 : 0, rowCount);
  anchor_.col = clamp(anchor_.col, 0, colCount);
  anchor_.row = clamp(anchor_.row, 0, rowCount);
  const bool moved = col != col_ || row != row_;
  if (editing_ && moved) {
    // The closing editor's event may throw: the current cell must still end inside the grid.
    try {
      HideEditor();
    } catch (...) {
      col_ = col;
      row_ = row;
      Changed();
      throw;
    }
  }
  col_ = col;
  row_ = row;
  // The cell's information in the status bar must not name a cell the grid no longer has.
  if (moved && OnSelectCell) OnSelectCell(col_, row_);
}

void GridModel::MoveCurrent(int col, int row, bool extend) {
  // A move to the same cell still goes on when it has a larger selection to collapse.
  if (col == col_ && row == row_ && (extend || anchor_ == GridCell{col, row})) return;
  // The closing editor's event may throw and keep the current cell: the status must not have
  // moved on by then.
  if (editing_) HideEditor();
  // Called before col_ and row_ change, so during the callback Col() and Row() still give the old
  // cell.
  if (OnSelectCell) OnSelectCell(col, row);
  col_ = col;
  row_ = row;
  if (!extend) anchor_ = {col, row};
  if (observer_) observer_->ScrollIntoView(col, row);
  Changed();
}

void GridModel::SetCol(int col) {
  if (col != col_) MoveCurrent(col, row_, false);
}

void GridModel::SetRow(int row) {
  if (row != row_) MoveCurrent(col_, row, false);
}

GridRect GridModel::Selection() const {
  return {std::min(anchor_.col, col_), std::min(anchor_.row, row_), std::max(anchor_.col, col_),
          std::max(anchor_.row, row_)};
}

bool GridModel::SelectsWholeRows() const {
  const GridRect s = Selection();
  return s.right - s.left + 1 == ColCount();
}

bool GridModel::SelectsWholeColumns() const {
  const GridRect s = Selection();
  return s.bottom - s.top + 1 == RowCount();
}

// The right bottom corner becomes the current cell: {1, 1, 4, 10} makes column 4, row 10 current.
// Unlike MoveCurrent, this neither closes the editor nor calls OnSelectCell.
void GridModel::SetSelection(GridRect rect) {
  anchor_ = {rect.left, rect.top};
  col_ = rect.right;
  row_ = rect.bottom;
  Changed();
}

void GridModel::MakeCurrent(GridCell cell) {
  SetCol(cell.col);
  SetRow(cell.row);
  const GridRect single{cell.col, cell.row, cell.col, cell.row};
  // SetCol and SetRow do nothing when the cell is already current, so a larger selection may still
  // need collapsing.
  if (Selection() != single) SetSelection(single);
}

void GridModel::ShowEditor() {
  // Row 0 and column 0 cannot be edited, even if the grid has no fixed cells.
  if (editing_ || col_ < FixedCols() || row_ < FixedRows() || col_ == 0 || row_ == 0) return;
  editing_ = true;
  editStartText_ = Cell(col_, row_);
  if (observer_) observer_->EditorShown(true);
  RefreshEditor();
}

void GridModel::HideEditor() {
  if (!editing_) return;
  // Cleared first, so a HideEditor call made from the callbacks below returns at once.
  editing_ = false;
  if (observer_) observer_->EditorShown(false);
  if (OnSetEditText) OnSetEditText(col_, row_, CellText(col_, row_));
  doc_.CommitEditedCell();
  Changed();
}

void GridModel::CancelEditor() {
  if (!editing_) return;
  // The old text has to be back before HideEditor, which reports the cell's text and commits it.
  doc_.RevertEditedCell();
  HideEditor();
}

void GridModel::EditorTextChanged(std::string_view text) {
  if (!editing_) return;
  // Set before the write, so a DocumentChanged during it that finds this same text in the cell
  // leaves the editor alone.
  editorText_ = text;
  doc_.WriteEditedCell(col_, row_, text);
  if (OnSetEditText) OnSetEditText(col_, row_, std::string(text));
  Changed();
}

void GridModel::Navigate(GridKey key, ShiftState shift, int pageRows) {
  const int firstCol = FixedCols(), firstRow = FixedRows();
  const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  int col = col_, row = row_;
  // Shift with Tab means backwards, so it does not extend the selection.
  const bool extend = shift.shift && key != GridKey::Tab;
  switch (key) {
    case GridKey::Left:
      col = shift.ctrl ? firstCol : col - 1;
      break;
    case GridKey::Right:
      col = shift.ctrl ? lastCol : col + 1;
      break;
    case GridKey::Up:
      row = shift.ctrl ? firstRow : row - 1;
      break;
    case GridKey::Down:
      row = shift.ctrl ? lastRow : row + 1;
      break;
    case GridKey::PageUp:
      row -= std::max(pageRows, 1);
      break;
    case GridKey::PageDown:
      row += std::max(pageRows, 1);
      break;
    case GridKey::Home:
      col = firstCol;
      if (shift.ctrl) row = firstRow;
      break;
    case GridKey::End:
      col = lastCol;
      if (shift.ctrl) row = lastRow;
      break;
    case GridKey::Tab:
      // Only Tab wraps around; the other keys stop at the edge through the clamp below. With data
      // in columns 1 to 3 and rows 1 to 5, Shift+Tab on column 1, row 1 goes to column 3, row 5.
      if (shift.shift) {
        if (--col < firstCol) {
          col = lastCol;
          if (--row < firstRow) row = lastRow;
        }
      } else if (++col > lastCol) {
        col = firstCol;
        if (++row > lastRow) row = firstRow;
      }
      break;
    default:
      return;
  }
  // The inner max keeps the bounds in order, as std::clamp requires, when the table has fixed
  // cells only.
  col = std::clamp(col, firstCol, std::max(lastCol, firstCol));
  row = std::clamp(row, firstRow, std::max(lastRow, firstRow));
  MoveCurrent(col, row, extend);
}

// OnKeyDown runs first and may move the current cell or change the document, so the rest works on
// the state it leaves. The result is true only while the editor is open to take the key.
bool GridModel::KeyPressed(GridKey key, ShiftState shift, char ch, int pageRows) {
  if (OnKeyDown) OnKeyDown(key, shift);

  switch (key) {
    case GridKey::Left:
    case GridKey::Right:
    case GridKey::Home:
    case GridKey::End:
      if (editing_ && !shift.ctrl) break;  // the editor moves its caret
      [[fallthrough]];
    case GridKey::Up:
    case GridKey::Down:
    case GridKey::PageUp:
    case GridKey::PageDown:
    case GridKey::Tab:
      Navigate(key, shift, pageRows);
      break;
    case GridKey::F2:
      ShowEditor();
      return false;
    default:
      break;
  }

  if (ch == 0) return editing_;
  const bool escape = ch == '\x1b';
  if (KeyFilter && !KeyFilter(ch)) ch = 0;
  // Escape abandons the edit even where the key filter drops the character (a number column).
  if (escape) {
    CancelEditor();
    return false;
  }
  if (ch == 0) return false;
  switch (ch) {
    case '\r':
      if (editing_) {
        HideEditor();
      } else {
        ShowEditor();
      }
      return false;
    // Tab has already moved the current cell as a key, so its character is dropped.
    case '\t':
      return false;
    default:
      // The cast matters where char is signed: characters from 128 up would be negative and be
      // dropped as control characters.
      if (static_cast<unsigned char>(ch) < 32 && ch != '\b') return false;
      // Typing opens the editor, but ShowEditor refuses header cells, so the result is read from
      // editing_ afterwards.
      if (!editing_) ShowEditor();
      return editing_;
  }
}

void GridModel::MousePressed(GridCell cell, bool extend) {
  // A press on a fixed cell does not move the current cell; the header cells act through
  // OnMouseUp.
  if (cell.col < FixedCols() || cell.row < FixedRows()) return;
  MoveCurrent(cell.col, cell.row, extend);
}

void GridModel::MouseDragged(GridCell cell) {
  // A drag beyond the table extends the selection to its nearest edge.
  const int col = std::clamp(cell.col, FixedCols(), std::max(ColCount() - 1, FixedCols()));
  const int row = std::clamp(cell.row, FixedRows(), std::max(RowCount() - 1, FixedRows()));
  MoveCurrent(col, row, true);
}

void GridModel::MouseReleased(std::optional<GridCell> cell) {
  if (OnMouseUp) OnMouseUp(cell);
}

void GridModel::MouseMoved(std::optional<GridCell> cell) {
  if (OnMouseMove) OnMouseMove(cell);
}

void GridModel::MoveColumn(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  // The editor belongs to a cell position, so its edit is committed before the columns change
  // places. The move itself is left to the OnColumnMoved handler.
  if (editing_) HideEditor();
  if (OnColumnMoved) OnColumnMoved(fromIndex, toIndex);
}

void GridModel::MoveRow(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  if (editing_) HideEditor();
  if (OnRowMoved) OnRowMoved(fromIndex, toIndex);
}

std::string GridModel::ShownText(int col, int row) const {
  std::string text(Cell(col, row));
  // A header cell shows its own text followed by the field's name, if the column has a named
  // field.
  if (row == 0) {
    if (const FieldDesc* field = doc_.FieldOfColumn(col); field && !field->name.empty()) {
      text += " " + field->name;
    }
  }
  return text;
}

}  // namespace recedit
