#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cell_store.h"
#include "grid_types.h"

namespace recedit {

// What the grid tells the widget that draws it.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  // Texts, counts, current cell or selection changed: repaint.
  virtual void GridChanged() = 0;
  virtual void ScrollIntoView(int col, int row) = 0;
  virtual void EditorShown(bool shown) = 0;
  // The text of the cell being edited was written: show it, all selected.
  virtual void EditorTextReplaced(std::string_view text) = 0;
};

// The string grid without a screen: cell store, counts with one fixed row and column, current
// cell and anchor, the in-place editor's state, and the grid's own handling of keys and mouse.
// The widget turns input into calls here; the owner listens to the events.
class GridModel {
 public:
  GridModel();

  // Events of the grid, raised as a string grid raises them.
  std::function<void(int col, int row)> OnSelectCell;
  std::function<void(int col, int row, const std::string& value)> OnSetEditText;
  std::function<void(int fromIndex, int toIndex)> OnColumnMoved;
  std::function<void(int fromIndex, int toIndex)> OnRowMoved;
  std::function<void(std::uint16_t key, ShiftState shift)> OnKeyDown;
  std::function<void(char& key)> OnKeyPress;
  std::function<void(std::optional<GridCell> cell)> OnMouseUp;
  std::function<void(std::optional<GridCell> cell)> OnMouseMove;

  // Hint shown over the grid while ShowHint is on.
  std::string Hint;
  bool ShowHint = false;

  void SetObserver(GridObserver* observer) { observer_ = observer; }

  // Cells: any indices; writing the edited cell replaces the editor's text, all selected.
  [[nodiscard]] std::string_view Cell(int col, int row) const { return store_.Get(col, row); }
  [[nodiscard]] std::string CellText(int col, int row) const { return std::string(Cell(col, row)); }
  void SetCell(int col, int row, std::string_view text);
  [[nodiscard]] CellStore& Store() { return store_; }

  [[nodiscard]] int ColCount() const { return colCount_; }
  [[nodiscard]] int RowCount() const { return rowCount_; }
  // Counts of at least 1; the current cell and anchor are brought inside.
  void SetColCount(int count);
  void SetRowCount(int count);
  // Column 0 and row 0 are headers while there is anything beyond them.
  [[nodiscard]] int FixedCols() const { return colCount_ > 1 ? 1 : 0; }
  [[nodiscard]] int FixedRows() const { return rowCount_ > 1 ? 1 : 0; }

  // Current cell; setting a new value moves the anchor too, closes the editor, scrolls the cell
  // into view and raises OnSelectCell. Setting the value it has does nothing.
  [[nodiscard]] int Col() const { return col_; }
  [[nodiscard]] int Row() const { return row_; }
  void SetCol(int col);
  void SetRow(int row);
  [[nodiscard]] GridCell Anchor() const { return anchor_; }
  [[nodiscard]] GridRect Selection() const;
  // Anchor at the top-left, current cell at the bottom-right; no clamping, no scrolling, the
  // editor stays.
  void SetSelection(GridRect rect);

  // Writes the 0-based numbers into the header row and column. Only cells that may have lost
  // their number since the last call are written, so growing by one row costs one cell.
  void NumberHeaders();

  // The in-place editor.
  [[nodiscard]] bool EditorOpen() const { return editing_; }
  void ShowEditor();
  // Commits: raises OnSetEditText once more for the closing editor.
  void HideEditor();
  // Restores the text the cell had when the editor opened, then closes it.
  void CancelEditor();
  // The editor's text changed by the user: store it in the cell, raise OnSetEditText.
  void EditorTextChanged(std::string_view text);

  // A key pressed in the grid or its editor; ch is the character it types, 0 for none.
  // Returns true when the widget should let the editor take the key.
  [[nodiscard]] bool KeyPressed(std::uint16_t key, ShiftState shift, char ch, int pageRows);

  // Mouse: press on a data cell (extend keeps the anchor), drag over cells, release.
  void MousePressed(GridCell cell, bool extend);
  void MouseDragged(GridCell cell);
  void MouseReleased(std::optional<GridCell> cell);
  void MouseMoved(std::optional<GridCell> cell);

  // The grid's drag of a header cell: moves the cells, then raises the moved event.
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);

 private:
  void MoveCurrent(int col, int row, bool extend);
  void Navigate(std::uint16_t key, ShiftState shift, int pageRows);
  void Changed();
  void ClampCurrent();
  void HeaderWritten(int col, int row);

  CellStore store_;
  GridObserver* observer_ = nullptr;
  int colCount_ = 6;
  int rowCount_ = 6;
  int col_ = 1;
  int row_ = 1;
  GridCell anchor_{1, 1};
  bool editing_ = false;
  std::string editorOriginal_;
  // Header cells 1..numberedCols_ of row 0 and 1..numberedRows_ of column 0 hold their numbers.
  int numberedCols_ = 0;
  int numberedRows_ = 0;
};

}  // namespace recedit
