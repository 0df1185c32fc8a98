#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid_model.h"

class QCompleter;
class QLineEdit;

namespace recedit {

// Backgrounds of the cells a comparison marks: changed, and in records only the table holds.
inline const QColor kChangedShade(255, 221, 153);
inline const QColor kOnlyHereShade(196, 222, 255);

// The string grid on screen: draws a GridModel and turns mouse and keys into calls on it.
// It paints only the visible cells and its scroll bars count cells (vertical: the top data row,
// horizontal: the left data column), so the cost of a paint does not depend on the table's size.
// Row 0 and column 0 stay in view as headers. Dragging a header cell moves its column or row,
// dragging a column's right border in the header row resizes it and double-clicking it fits the
// column to its texts, a double click on a cell or typing opens the in-place editor (a QLineEdit
// over the current cell).
// The view observes the model from construction to destruction; the model must outlive it.
class GridView : public QAbstractScrollArea, public GridObserver {
  Q_OBJECT

 public:
  // While frozen the grid shows the picture it had, without reading the model: another thread
  // changes the document meanwhile.
  void Freeze(bool frozen);
  static constexpr int kDefaultColumnWidth = 100;
  static constexpr int kRowHeight = 20;

  explicit GridView(GridModel& model, QWidget* parent = nullptr);
  ~GridView() override;

  [[nodiscard]] GridModel& model() const { return model_; }
  // The in-place editor; visible while model().EditorOpen().
  [[nodiscard]] QLineEdit* editor() const { return editor_; }

  // In viewport coordinates. cellRect is null when the cell is out of view; cellAt is nullopt
  // where no cell is.
  [[nodiscard]] QRect cellRect(int col, int row) const;
  [[nodiscard]] std::optional<GridCell> cellAt(QPoint pos) const;

  [[nodiscard]] int columnWidth(int col) const;
  void setColumnWidth(int col, int width);
  // Fits the column to the widest of its header, its visible rows and the fit text.
  void fitColumn(int col);
  // A text each column must also fit (such as the largest value its field holds); empty for
  // none.
  void setColumnFitText(std::function<std::string(int col)> fitText) {
    fitText_ = std::move(fitText);
  }
  // Data rows that fit wholly in the viewport (at least 1): the page of PageUp and PageDown.
  [[nodiscard]] int visibleDataRows() const;

  // GridObserver.
  void GridChanged() override;
  void ScrollIntoView(int col, int row) override;
  void EditorShown(bool shown) override;
  void EditorTextReplaced(std::string_view text) override;

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QPixmap frozen_;
  enum class Drag { None, Select, ResizeColumn, MoveColumn, MoveRow };
  struct Span {
    int index;  // column or row
    int pos;    // x or y in the viewport
    int size;
  };

  [[nodiscard]] int fixedWidth() const;
  [[nodiscard]] int fixedHeight() const;
  [[nodiscard]] int leftCol() const;
  [[nodiscard]] int topRow() const;
  [[nodiscard]] std::vector<Span> visibleColumns() const;
  [[nodiscard]] std::vector<Span> visibleRows() const;
  // Column or row under x or y; -1 where there is none.
  [[nodiscard]] int colAt(int x) const;
  [[nodiscard]] int rowAt(int y) const;
  // The column whose right border in the header row is under pos; -1 for none.
  [[nodiscard]] int resizeHandleAt(QPoint pos) const;
  // Where a dragged column or row would land; -1 for nowhere.
  [[nodiscard]] int dropTarget(QPoint pos) const;
  // The cell a drag at pos points to, with pos brought into the viewport.
  [[nodiscard]] std::optional<GridCell> dragCellAt(QPoint pos) const;

  void syncScrollRanges();
  // Repaints, with the scroll ranges brought up to date, once the current event is done.
  void scheduleScrollSync();
  void placeEditor();
  // The editor offers the current column's value labels as completions, when it has any.
  void offerCompletions();
  void drawCell(QPainter& painter, const Span& col, const Span& row, const GridRect& selection,
                int maxChars) const;

  // Runs a key through the model; forwards it to the open editor when the model lets it pass.
  void handleKey(QKeyEvent* event);
  void forwardToEditor(QKeyEvent* event);
  void editorTextEdited(const QString& text);
  void editorInputMethod(QInputMethodEvent* event);
  void dragTo(QPoint pos);
  void autoScrollStep();
  void updateHint(QPoint pos);

  GridModel& model_;
  QLineEdit* editor_ = nullptr;
  QCompleter* completer_ = nullptr;
  std::vector<int> columnWidths_;  // by column index; columns past its end have the default
  int knownColCount_ = -1;
  int knownRowCount_ = -1;
  bool rangesDirty_ = true;
  bool syncQueued_ = false;
  bool forwarding_ = false;

  Drag drag_ = Drag::None;
  int dragFrom_ = -1;
  int resizeOrigin_ = 0;
  int resizeStartWidth_ = 0;
  QPoint lastMousePos_;
  QTimer autoScroll_;
  std::function<std::string(int col)> fitText_;
};

}  // namespace recedit
