#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document.h"
#include "grid_types.h"

namespace recedit {

// How a data cell is shaded while the table is compared with another file.
enum class CellShade { None, Changed, OnlyHere };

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

// The string grid without a screen: a view of the document's cells and counts with one fixed
// row and column, the current cell and anchor, the in-place editor's state, and the grid's own
// handling of keys and mouse. The widget turns input into calls here; the owner listens to the
// events.
class GridModel {
 public:
  explicit GridModel(Document& document);
  GridModel(const GridModel&) = delete;
  GridModel& operator=(const GridModel&) = delete;

  // What the grid tells its owner, and (KeyFilter) asks it.
  std::function<void(int col, int row)> onSelectCell;
  std::function<void(int col, int row, const std::string& value)> onSetEditText;
  std::function<void(int fromIndex, int toIndex)> onColumnMoved;
  std::function<void(int fromIndex, int toIndex)> onRowMoved;
  std::function<void(GridKey key, ShiftState shift)> onKeyDown;
  // Asked for every character typed: false drops it.
  std::function<bool(char key)> keyFilter;
  std::function<void(std::optional<GridCell> cell)> onMouseUp;
  std::function<void(std::optional<GridCell> cell)> onMouseMove;
  // Raised once the grid has taken in a change of the document.
  std::function<void()> onDocumentChanged;

  // The shading of a data cell; unset, none.
  std::function<CellShade(int col, int row)> shadeOf;

  // Hint shown over the grid while ShowHint is on.
  std::string hint;
  bool showHint = false;

  void SetObserver(GridObserver* observer) { observer_ = observer; }

  // Cells: any indices.
  [[nodiscard]] std::string_view Cell(int col, int row) const { return doc_.Cell(col, row); }
  [[nodiscard]] std::string CellText(int col, int row) const { return std::string(Cell(col, row)); }
  // What the grid shows in a cell: its text, and in the header row a named column's name after
  // it ("3 price").
  [[nodiscard]] std::string ShownText(int col, int row) const;
  // The in-place editor's cell gets text (part of the typing step); the editor shows it, all
  // selected.
  void WriteEditedCell(std::string_view text);

  [[nodiscard]] int ColCount() const { return doc_.ColCount(); }
  [[nodiscard]] int RowCount() const { return doc_.RowCount(); }
  // Column 0 and row 0 are headers while there is anything beyond them.
  [[nodiscard]] int FixedCols() const { return ColCount() > 1 ? 1 : 0; }
  [[nodiscard]] int FixedRows() const { return RowCount() > 1 ? 1 : 0; }
  // The document changed: the current cell and anchor are brought inside, the view repaints.
  void DocumentChanged();
  // Brings the current cell and anchor inside a grid of these counts, as shrinking to them
  // would.
  void ClampCurrentTo(int colCount, int rowCount);
  // The editor shows its cell's text anew, all selected.
  void RefreshEditor();

  // Current cell; setting a new value moves the anchor too, closes the editor, scrolls the cell
  // into view and raises OnSelectCell. Setting the value it has does nothing.
  [[nodiscard]] int Col() const { return col_; }
  [[nodiscard]] int Row() const { return row_; }
  void SetCol(int col);
  void SetRow(int row);
  [[nodiscard]] GridCell Anchor() const { return anchor_; }
  [[nodiscard]] GridRect Selection() const;
  // The selection spans every column (whole rows), or every row (whole columns).
  [[nodiscard]] bool SelectsWholeRows() const;
  [[nodiscard]] bool SelectsWholeColumns() const;
  // Anchor at the top-left, current cell at the bottom-right; no clamping, no scrolling, the
  // editor stays.
  void SetSelection(GridRect rect);
  // The cell becomes the current one with the selection collapsed onto it; the grid scrolls it
  // into view and the status bar shows its information.
  void MakeCurrent(GridCell cell);

  // The in-place editor.
  [[nodiscard]] bool EditorOpen() const { return editing_; }
  // The text the cell had when the editor last opened.
  [[nodiscard]] const std::string& EditStartText() const { return editStartText_; }
  void ShowEditor();
  // Commits: raises OnSetEditText once more for the closing editor.
  void HideEditor();
  // Restores the text the cell had when the editor opened, then closes it; nothing is recorded.
  void CancelEditor();
  // The editor's text changed by the user: store it in the cell, raise OnSetEditText.
  void EditorTextChanged(std::string_view text);

  // A key pressed in the grid or its editor; ch is the character it types, 0 for none.
  // Returns true when the widget should let the editor take the key.
  [[nodiscard]] bool KeyPressed(GridKey key, ShiftState shift, char ch, int pageRows);

  // Mouse: press on a data cell (extend keeps the anchor), drag over cells, release.
  void MousePressed(GridCell cell, bool extend);
  void MouseDragged(GridCell cell);
  void MouseReleased(std::optional<GridCell> cell);
  void MouseMoved(std::optional<GridCell> cell);

  // The grid's drag of a header cell: raises the moved event, whose handler moves the cells.
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);

 private:
  void MoveCurrent(int col, int row, bool extend);
  void Navigate(GridKey key, ShiftState shift, int pageRows);
  void Changed();
  void ClampCurrent() { ClampCurrentTo(ColCount(), RowCount()); }

  Document& doc_;
  GridObserver* observer_ = nullptr;
  int col_ = 1;
  int row_ = 1;
  GridCell anchor_{1, 1};
  bool editing_ = false;
  // What the editor shows, so that a change of its cell from elsewhere reaches it.
  std::string editorText_;
  std::string editStartText_;
};

}  // namespace recedit
