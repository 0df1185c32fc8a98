/*
 * Draws the table of a GridModel and turns keys, composed text and mouse actions into calls on
 * that model, which holds the cells, the selection and whether the editor is open. The view itself
 * keeps the column widths, the scroll position and the drag under way. Changes come back through
 * the observer calls, which queue a shared repaint or show, fill and place one line edit over the
 * current cell. Painting, hit testing and dragging share the same geometry helpers, so what is
 * drawn and what is clicked agree.
 */
#include "grid_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "error_box.h"
#include "key_translation.h"
#include "text_codec.h"

namespace recedit {

namespace {

// A column cannot be shrunk to nothing, so its border can still be found and dragged back.
constexpr int kMinColumnWidth = 2;
constexpr int kMaxColumnWidth = 1 << 16;  // sums of visible widths stay far from int's limit
constexpr int kResizeGrip = 3;            // pixels either side of a border that grab it
constexpr int kDropLineWidth = 3;
constexpr int kTextMargins = 6;  // a cell's text starts 2 px in and ends 3 px before its line

// Clears a flag on every way out, exceptions included.
class FlagScope {
 public:
  // The destructor sets the flag to false, not to its earlier value, so two scopes on the same
  // flag must not nest.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  // A copy would clear the flag when it died, while the first scope was still running.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

GridView::GridView(GridModel& model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
  setFocusPolicy(Qt::StrongFocus);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Without tracking, Qt reports moves only while a button is down, and the resize cursor and the
  // hints need the others as well.
  viewport()->setMouseTracking(true);
  // The scroll bars count whole rows and columns, not pixels, so a step of 1 moves by one row or
  // column.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);

  // As a child of the viewport, the editor takes the coordinates that cellRect returns without
  // conversion.
  editor_ = new QLineEdit(viewport());
  editor_->setObjectName(QStringLiteral("InplaceEditor"));
  editor_->setFrame(false);
  // A QLineEdit holds 32767 characters by default and would cut a longer cell text.
  editor_->setMaxLength(std::numeric_limits<int>::max());
  editor_->setFont(font());
  editor_->hide();
  // The filter shows the editor's keys to the model first; see eventFilter.
  editor_->installEventFilter(this);
  // textEdited is emitted for the user's edits but not for setText, so texts put in by the view do
  // not return to the model as edits.
  connect(editor_, &QLineEdit::textEdited, this, &GridView::editorTextEdited);

  autoScroll_.setInterval(50);
  connect(&autoScroll_, &QTimer::timeout, this, &GridView::autoScrollStep);

  model_.SetObserver(this);
  GridChanged();
}

// The model is held by reference and called here, so it must outlive the view; detaching keeps it
// from calling a destroyed observer.
GridView::~GridView() { model_.SetObserver(nullptr); }

// ---- geometry ----

int GridView::columnWidth(int col) const {
  // Columns past the end of columnWidths_ have the default width, so the vector need not match the
  // column count.
  return col >= 0 && static_cast<std::size_t>(col) < columnWidths_.size()
             ? columnWidths_[static_cast<std::size_t>(col)]
             : kDefaultColumnWidth;
}

void GridView::setColumnWidth(int col, int width) {
  if (col < 0) return;
  width = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
  // Leaving here when nothing changes also keeps the vector from growing for a column that stays
  // at the default width.
  if (columnWidth(col) == width) return;
  if (static_cast<std::size_t>(col) >= columnWidths_.size()) {
    columnWidths_.resize(static_cast<std::size_t>(col) + 1, kDefaultColumnWidth);
  }
  columnWidths_[static_cast<std::size_t>(col)] = width;
  rangesDirty_ = true;
  syncScrollRanges();
  viewport()->update();
  placeEditor();
}

// Measures the rows now on screen, the header among them, and the text fitText_ gives if it is
// set; rows scrolled out of view do not count. With nothing to measure, the column becomes 6
// pixels wide, the margins alone.
void GridView::fitColumn(int col) {
  if (col < 0 || col >= model_.ColCount()) return;
  const QFontMetrics metrics = fontMetrics();
  int widest = 0;
  const auto measure = [&](std::string_view text) {
    if (!text.empty())
      widest = std::max(widest, metrics.horizontalAdvance(CellTextToQString(text)));
  };
  for (const Span& row : visibleRows()) measure(model_.ShownText(col, row.index));
  if (fitText_) measure(fitText_(col));
  setColumnWidth(col, widest + kTextMargins);
}

int GridView::fixedWidth() const { return model_.FixedCols() ? columnWidth(0) : 0; }
int GridView::fixedHeight() const { return model_.FixedRows() ? kRowHeight : 0; }
// A scroll bar at 0 stands for the first column after the fixed one: with one fixed column and a
// value of 4, the leftmost scrolling column is 5.
int GridView::leftCol() const { return model_.FixedCols() + horizontalScrollBar()->value(); }
int GridView::topRow() const { return model_.FixedRows() + verticalScrollBar()->value(); }

int GridView::visibleDataRows() const {
  // Counts the rows that fit wholly below the header. The minimum of 1 keeps page steps and paging
  // keys moving in a very low window.
  return std::max(1, (viewport()->height() - fixedHeight()) / kRowHeight);
}

// Lists the fixed column first, at 0, then the scrolling columns until the viewport is full; the
// last one may be cut off at the right edge. The index is the model's column, the position is in
// viewport pixels.
std::vector<GridView::Span> GridView::visibleColumns() const {
  std::vector<Span> cols;
  const int width = viewport()->width();
  int x = 0;
  if (model_.FixedCols()) {
    cols.push_back({0, 0, columnWidth(0)});
    x = columnWidth(0);
  }
  for (int c = leftCol(); c < model_.ColCount() && x < width; ++c) {
    cols.push_back({c, x, columnWidth(c)});
    x += columnWidth(c);
  }
  return cols;
}

std::vector<GridView::Span> GridView::visibleRows() const {
  std::vector<Span> rows;
  const int height = viewport()->height();
  int y = 0;
  if (model_.FixedRows()) {
    rows.push_back({0, 0, kRowHeight});
    y = kRowHeight;
  }
  for (int r = topRow(); r < model_.RowCount() && y < height; ++r, y += kRowHeight) {
    rows.push_back({r, y, kRowHeight});
  }
  return rows;
}

// Gives -1 outside the viewport and in the empty space right of the last column.
int GridView::colAt(int x) const {
  if (x < 0 || x >= viewport()->width()) return -1;
  for (const Span& s : visibleColumns()) {
    if (x >= s.pos && x < s.pos + s.size) return s.index;
  }
  return -1;
}

int GridView::rowAt(int y) const {
  if (y < 0 || y >= viewport()->height()) return -1;
  if (y < fixedHeight()) return 0;
  // Rows share one height, so a division finds the row; columns differ in width and have to be
  // walked.
  const int row = topRow() + (y - fixedHeight()) / kRowHeight;
  return row < model_.RowCount() ? row : -1;
}

std::optional<GridCell> GridView::cellAt(QPoint pos) const {
  const int col = colAt(pos.x());
  const int row = rowAt(pos.y());
  if (col < 0 || row < 0) return std::nullopt;
  return GridCell{col, row};
}

// Returns a null rectangle for a cell that does not exist or is scrolled out of view, which
// callers test with isNull. A cell partly in view gets its full size.
QRect GridView::cellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return {};
  int x = -1;
  if (col < model_.FixedCols()) {
    x = 0;
  } else if (col >= leftCol()) {
    const int width = viewport()->width();
    int pos = fixedWidth();
    // The walk stops at the right edge, so a column far to the right costs no more than a visible
    // one.
    for (int c = leftCol(); c < col && pos < width; ++c) pos += columnWidth(c);
    if (pos < width) x = pos;
  }
  int y = -1;
  if (row < model_.FixedRows()) {
    y = 0;
  } else if (row >= topRow()) {
    const int height = viewport()->height();
    const int offset = row - topRow();
    // Testing the offset before multiplying keeps a row far below the view from overflowing int.
    if (offset <= height / kRowHeight) y = fixedHeight() + offset * kRowHeight;
    if (y >= height) y = -1;
  }
  if (x < 0 || y < 0) return {};
  return {x, y, columnWidth(col), kRowHeight};
}

// Finds the column whose right border is nearest to the pointer, within 3 pixels and inside the
// header row, or -1. With borders at 100 and 104, x = 101 lies 1 and 3 pixels away and takes the
// first; at x = 102 both are 2 away and the strict comparison keeps the left one.
int GridView::resizeHandleAt(QPoint pos) const {
  if (!model_.FixedRows() || pos.y() < 0 || pos.y() >= kRowHeight) return -1;
  int best = -1;
  int bestDistance = kResizeGrip + 1;
  for (const Span& s : visibleColumns()) {
    const int distance = std::abs(pos.x() - (s.pos + s.size));
    if (distance < bestDistance) {
      best = s.index;
      bestDistance = distance;
    }
  }
  return best;
}

// Tells where a dragged column or row would land, or -1 when no such drag is under way. A pointer
// over the fixed part means the first scrolling column or row, and one past the end means the last
// visible one. The result depends on drag_, so it must be asked for before the drag is reset.
int GridView::dropTarget(QPoint pos) const {
  if (drag_ == Drag::MoveColumn) {
    if (pos.x() < fixedWidth()) return leftCol() < model_.ColCount() ? leftCol() : -1;
    const auto cols = visibleColumns();
    if (cols.empty()) return -1;
    const int col = colAt(std::min(pos.x(), viewport()->width() - 1));
    const int target = col >= 0 ? col : cols.back().index;
    return target > 0 ? target : -1;
  }
  if (drag_ == Drag::MoveRow) {
    if (pos.y() < fixedHeight()) return topRow() < model_.RowCount() ? topRow() : -1;
    const auto rows = visibleRows();
    if (rows.empty()) return -1;
    const int row = rowAt(std::min(pos.y(), viewport()->height() - 1));
    const int target = row >= 0 ? row : rows.back().index;
    return target > 0 ? target : -1;
  }
  return -1;
}

// Pulls the pointer back into the data area, so a selection drag that leaves the window or runs
// over the headers goes on with the nearest visible cell.
std::optional<GridCell> GridView::dragCellAt(QPoint pos) const {
  const auto cols = visibleColumns();
  const auto rows = visibleRows();
  if (cols.empty() || rows.empty()) return std::nullopt;
  const int x = std::clamp(pos.x(), fixedWidth(), std::max(fixedWidth(), viewport()->width() - 1));
  const int y =
      std::clamp(pos.y(), fixedHeight(), std::max(fixedHeight(), viewport()->height() - 1));
  int col = colAt(x);
  int row = rowAt(y);
  if (col < 0) col = cols.back().index;
  if (row < 0) row = rows.back().index;
  return GridCell{col, row};
}

// ---- scrolling ----

void GridView::syncScrollRanges() {
  rangesDirty_ = false;
  // The counts the ranges are based on are remembered, so that GridChanged can tell a changed
  // table size from changed contents.
  knownColCount_ = model_.ColCount();
  knownRowCount_ = model_.RowCount();

  const int pageRows = visibleDataRows();
  const int dataRows = model_.RowCount() - model_.FixedRows();
  verticalScrollBar()->setPageStep(pageRows);
  verticalScrollBar()->setRange(0, std::max(0, dataRows - pageRows));

  // The last left column that still shows the table's last column wholly.
  const int fixedCols = model_.FixedCols();
  const int room = viewport()->width() - fixedWidth();
  int first = model_.ColCount() - 1;
  int used = columnWidth(first);
  // Walks left from the last column while whole columns still fit. With 10 columns of 100 pixels,
  // one of them fixed, and a room of 300, it goes from 9 to 7; the page is then 3 columns and the
  // range 0 to 6, whose end puts column 7 leftmost.
  while (first - 1 >= fixedCols && used + columnWidth(first - 1) <= room) {
    --first;
    used += columnWidth(first);
  }
  const int pageCols = std::max<int>(1, model_.ColCount() - first);
  horizontalScrollBar()->setPageStep(pageCols);
  horizontalScrollBar()->setRange(0, std::max(0, first - fixedCols));
}

void GridView::scheduleScrollSync() {
  // Requests made before the timer fires are merged into one. The timer runs once control is back
  // in the event loop, and naming this as its context drops the call if the view is destroyed
  // first.
  if (syncQueued_) return;
  syncQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    syncQueued_ = false;
    if (rangesDirty_) syncScrollRanges();
    viewport()->update();
  });
}

void GridView::ScrollIntoView(int col, int row) {
  // setValue is limited to the current range, so a cell in a row just added could not be reached
  // with outdated ranges.
  if (rangesDirty_) syncScrollRanges();
  if (row >= model_.FixedRows()) {
    QScrollBar* bar = verticalScrollBar();
    const int r = row - model_.FixedRows();
    const int pageRows = visibleDataRows();
    if (r < bar->value()) {
      bar->setValue(r);
    } else if (r >= bar->value() + pageRows) {
      // Scrolls just far enough to make the row the last whole one: with 10 rows to a page and r =
      // 12, the value becomes 3 and rows 3 to 12 show.
      bar->setValue(r - pageRows + 1);
    }
  }
  const int room = viewport()->width() - fixedWidth();
  if (col >= model_.FixedCols() && room > 0) {
    QScrollBar* bar = horizontalScrollBar();
    const int c = col - model_.FixedCols();
    if (c < bar->value()) {
      bar->setValue(c);
    } else {
      int x = 0;
      int cc = leftCol();
      for (; cc < col && x < room; ++cc) x += columnWidth(cc);
      // True when the column starts beyond the right edge or does not fit there wholly.
      if (cc != col || x + columnWidth(col) > room) {
        int first = col;
        int used = columnWidth(col);
        // Finds the leftmost start that still shows the whole column, so the view moves no further
        // than needed. A column wider than the room becomes the leftmost itself.
        while (first - 1 >= model_.FixedCols() && used + columnWidth(first - 1) <= room) {
          --first;
          used += columnWidth(first);
        }
        bar->setValue(first - model_.FixedCols());
      }
    }
  }
}

// The base class leaves moving the contents to this override; the view repaints everything, and
// the editor, a widget of its own, has to follow its cell.
void GridView::scrollContentsBy(int, int) {
  viewport()->update();
  placeEditor();
}

void GridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  syncScrollRanges();
  placeEditor();
}

// ---- observer ----

void GridView::GridChanged() {
  // Changed contents alone leave the ranges valid and need just a repaint.
  if (model_.ColCount() != knownColCount_ || model_.RowCount() != knownRowCount_) {
    rangesDirty_ = true;
  }
  // A load calls this for every cell: one queued repaint serves them all.
  scheduleScrollSync();
}

void GridView::EditorShown(bool shown) {
  if (shown) {
    // Scrolling comes first, as the editor can be placed over its cell only when that cell is in
    // view.
    ScrollIntoView(model_.Col(), model_.Row());
    placeEditor();
    editor_->show();
    editor_->setFocus();
  } else {
    // The grid takes the focus before the editor is hidden, since Qt passes the focus of a hidden
    // widget on to another one.
    setFocus();
    editor_->hide();
  }
  viewport()->update();
}

void GridView::EditorTextReplaced(std::string_view text) {
  editor_->setText(CellTextToQString(text));
  editor_->selectAll();
}

void GridView::placeEditor() {
  if (!model_.EditorOpen()) return;
  const QRect cell = cellRect(model_.Col(), model_.Row());
  if (cell.isNull()) {
    // Scrolled away: out of sight, but it keeps the focus and its text.
    editor_->setGeometry(-10000, -10000, columnWidth(model_.Col()), kRowHeight);
  } else {
    // One pixel less at the right and bottom leaves the cell's grid lines visible.
    editor_->setGeometry(cell.adjusted(0, 0, -1, -1));
  }
}

// ---- painting ----

void GridView::Freeze(bool frozen) {
  // While a picture is held, paintEvent shows it and does not read the model, so the model can
  // change without half-finished states on screen. Releasing the picture repaints from the model.
  frozen_ = frozen ? viewport()->grab() : QPixmap();
  if (!frozen) viewport()->update();
}

void GridView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (!frozen_.isNull()) {
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.drawPixmap(0, 0, frozen_);
    return;
  }
  painter.setFont(font());
  const QRect area = event->rect();
  painter.fillRect(area, palette().color(QPalette::Window));

  const auto cols = visibleColumns();
  const auto rows = visibleRows();
  const GridRect selection = model_.Selection();
  // The minimum of 1 guards the division below against a font that reports no width.
  const int charWidth = std::max(1, fontMetrics().averageCharWidth());
  for (const Span& row : rows) {
    for (const Span& col : cols) {
      if (!area.intersects(QRect(col.pos, row.pos, col.size, row.size))) continue;
      // Caps the characters to draw at what the width can show, plus 2 for a cut one: 80 pixels at
      // 8 per character give 12.
      drawCell(painter, col, row, selection, col.size / charWidth + 2);
    }
  }

  const int target = dropTarget(lastMousePos_);
  // Nothing is marked without a move drag, or while the column or row is over its own place.
  if (target >= 0 && target != dragFrom_) {
    const QRect cell = drag_ == Drag::MoveColumn ? cellRect(target, 0) : cellRect(0, target);
    if (!cell.isNull()) {
      const QColor color = palette().color(QPalette::Highlight);
      if (drag_ == Drag::MoveColumn) {
        // The line is drawn past the target when moving forward and before it when moving back:
        // dragging 2 onto 5 marks the right edge of 5, dragging 5 onto 2 the left edge of 2.
        const int x = target > dragFrom_ ? cell.right() : cell.left();
        // Starting one pixel early centres the 3 pixel line on the border.
        painter.fillRect(x - 1, 0, kDropLineWidth, viewport()->height(), color);
      } else {
        const int y = target > dragFrom_ ? cell.bottom() : cell.top();
        painter.fillRect(0, y - 1, viewport()->width(), kDropLineWidth, color);
      }
    }
  }
}

// Paints one cell: background, text, grid lines, then the focus frame. Header colours come first,
// then the selection, then the model's shade. The current cell is left out of the highlight, so it
// stands out within a selection and can still show its shade.
void GridView::drawCell(QPainter& painter, const Span& col, const Span& row,
                        const GridRect& selection, int maxChars) const {
  const QRect r(col.pos, row.pos, col.size, row.size);
  const QPalette& pal = palette();
  const bool fixed = col.index < model_.FixedCols() || row.index < model_.FixedRows();
  const bool selected = col.index >= selection.left && col.index <= selection.right &&
                        row.index >= selection.top && row.index <= selection.bottom;
  const bool current = col.index == model_.Col() && row.index == model_.Row();

  QColor background = pal.color(QPalette::Base);
  QColor foreground = pal.color(QPalette::Text);
  if (fixed) {
    background = pal.color(QPalette::Button);
    if (selected) background = background.darker(120);
    foreground = pal.color(QPalette::ButtonText);
  } else if (selected && !current) {
    background = pal.color(QPalette::Highlight);
    foreground = pal.color(QPalette::HighlightedText);
  } else if (model_.shadeOf) {
    switch (model_.ShadeOf(col.index, row.index)) {
      case CellShade::Changed:
        background = kChangedShade;
        foreground = Qt::black;
        break;
      case CellShade::OnlyHere:
        background = kOnlyHereShade;
        foreground = Qt::black;
        break;
      case CellShade::None:
        break;
    }
  }
  painter.fillRect(r, background);

  const std::string shown = model_.ShownText(col.index, row.index);
  std::string_view text = shown;
  // Cutting before the conversion keeps a very long text from being converted and laid out for a
  // narrow cell.
  if (text.size() > static_cast<std::size_t>(maxChars)) text = text.substr(0, maxChars);
  if (!text.empty()) {
    painter.setPen(foreground);
    // These insets take 5 pixels of the width, which kTextMargins has to cover for a fitted column
    // to show its text whole.
    painter.drawText(r.adjusted(2, 0, -3, -1),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     CellTextToQString(text));
  }

  const int right = r.right();
  const int bottom = r.bottom();
  if (fixed) {
    // Light lines at the top and left with dark ones at the right and bottom make header cells
    // look raised.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.left(), r.top(), right - 1, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), bottom - 1);
    painter.setPen(pal.color(QPalette::Dark));
  } else {
    painter.setPen(pal.color(QPalette::Mid));
  }
  painter.drawLine(right, r.top(), right, bottom);
  painter.drawLine(r.left(), bottom, right, bottom);

  if (current && !fixed) {
    QPen pen(pal.color(QPalette::Text));
    // Dotted while the grid or its editor has the keyboard, solid while the focus is elsewhere.
    pen.setStyle(hasFocus() || editor_->hasFocus() ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.drawRect(r.adjusted(1, 1, -2, -2));
  }
}

// ---- keys ----

bool GridView::event(QEvent* event) {
  // Tab moves between cells, never out of the grid.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      // The base class would use Tab to move the focus before keyPressEvent saw it, so the key is
      // delivered here directly.
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  // A key the editor was given and left alone comes back here through its parents: done.
  if (forwarding_) return;
  handleKey(event);
}

// Both routes for keys meet here, from the grid and from the editor's filter. The model acts on
// the key and returns whether the editor should have it as well; an exception leaves pass false,
// so the editor then gets nothing.
void GridView::handleKey(QKeyEvent* event) {
  event->accept();
  const TranslatedKey key = TranslateKey(*event);
  if (key.refused) {
    QApplication::beep();
    return;
  }
  bool pass = false;
  RunGuarded(this,
             [&] { pass = model_.KeyPressed(key.key, key.shift, key.ch, visibleDataRows()); });
  // The editor is tested after the call, because the key itself may have opened or closed it.
  if (pass && model_.EditorOpen()) forwardToEditor(event);
}

void GridView::forwardToEditor(QKeyEvent* event) {
  const std::unique_ptr<QKeyEvent> copy(event->clone());
  // The flag makes eventFilter let this event through; without it the filter would hand the key to
  // handleKey again, without end.
  const FlagScope scope(forwarding_);
  QCoreApplication::sendEvent(editor_, copy.get());
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && !forwarding_) {
    // Undo and redo belong to the window's history, not to the editor's own.
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Swallowing the override query keeps the line edit from claiming the key, so the window's
      // shortcut can fire.
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return true;
    }
    if (event->type() == QEvent::KeyPress) {
      handleKey(static_cast<QKeyEvent*>(event));
      return true;
    }
    if (event->type() == QEvent::InputMethod) {
      editorInputMethod(static_cast<QInputMethodEvent*>(event));
      return true;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// Composed characters reach the editor without key presses: each goes through the model as
// a typed character, so the key filter sees it too.
void GridView::editorInputMethod(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (!commit.isEmpty()) {
    // Whole code points are walked, so a character stored as a surrogate pair beeps once, not
    // twice.
    for (const char32_t c : commit.toUcs4()) {
      if (c > 0xFF) {
        QApplication::beep();
        continue;
      }
      bool pass = false;
      const bool ok = RunGuarded(this, [&] {
        pass = model_.KeyPressed(GridKey::Other, {}, static_cast<char>(c), visibleDataRows());
      });
      // After a failure the rest of the committed text is dropped, or each further character could
      // bring up another box.
      if (!ok) break;
      if (pass && model_.EditorOpen()) {
        const FlagScope scope(forwarding_);
        editor_->insert(QString(QChar(c)));
      }
    }
  }
  if (!event->preeditString().isEmpty() || commit.isEmpty()) {
    // The copy carries only the text still being composed, since the committed characters have
    // already gone in one by one. With both strings empty it clears a cancelled composition.
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    const FlagScope scope(forwarding_);
    QCoreApplication::sendEvent(editor_, &preedit);
  }
}

void GridView::editorTextEdited(const QString& text) {
  if (!model_.EditorOpen()) return;
  bool lossy = false;
  const std::string bytes = QStringToCellText(text, &lossy);
  if (lossy) {
    // Characters outside Latin-1 cannot be stored: they show as the '?' they became.
    QApplication::beep();
    const int caret =
        static_cast<int>(QStringToCellText(text.left(editor_->cursorPosition())).size());
    editor_->setText(CellTextToQString(bytes));
    editor_->setCursorPosition(caret);
  }
  RunGuarded(this, [&] { model_.EditorTextChanged(bytes); });
}

// ---- mouse ----

void GridView::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  lastMousePos_ = pos;
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // Borders are tested before cells, because the grip lies over the header cells and a press there
  // would otherwise start a column move.
  if (const int handle = resizeHandleAt(pos); handle >= 0) {
    drag_ = Drag::ResizeColumn;
    dragFrom_ = handle;
    // The start position and width are kept for the whole drag, so rounding or the width limits
    // cannot build up a drift.
    resizeOrigin_ = pos.x();
    resizeStartWidth_ = columnWidth(handle);
    return;
  }
  const auto cell = cellAt(pos);
  if (!cell) return;
  // A header press drags its column and a press in the fixed column drags its row; the first
  // column and the first row cannot be picked up this way.
  if (model_.FixedRows() && cell->row == 0 && cell->col > 0) {
    drag_ = Drag::MoveColumn;
    dragFrom_ = cell->col;
  } else if (model_.FixedCols() && cell->col == 0 && cell->row > 0) {
    drag_ = Drag::MoveRow;
    dragFrom_ = cell->row;
  } else if (cell->col >= model_.FixedCols() && cell->row >= model_.FixedRows()) {
    drag_ = Drag::Select;
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    RunGuarded(this, [&] { model_.MousePressed(*cell, extend); });
  }
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  lastMousePos_ = pos;
  event->accept();
  if (drag_ != Drag::None && !event->buttons().testFlag(Qt::LeftButton)) {
    // The release went elsewhere (a box opened meanwhile): the drag is over.
    drag_ = Drag::None;
    dragFrom_ = -1;
    autoScroll_.stop();
    viewport()->update();
  }
  switch (drag_) {
    case Drag::ResizeColumn:
      // A border grabbed at x = 100 on a column 80 wide gives 80 + 130 - 100 = 110 once the
      // pointer is at 130.
      setColumnWidth(dragFrom_, resizeStartWidth_ + pos.x() - resizeOrigin_);
      break;
    case Drag::Select:
    case Drag::MoveColumn:
    case Drag::MoveRow:
      dragTo(pos);
      break;
    case Drag::None:
      if (resizeHandleAt(pos) >= 0) {
        viewport()->setCursor(Qt::SplitHCursor);
      } else {
        viewport()->unsetCursor();
      }
      break;
  }
  const auto cell = cellAt(pos);
  // The model is told of the move, also when no cell is under the pointer, before updateHint reads
  // its hint.
  RunGuarded(this, [&] { model_.MouseMoved(cell); });
  updateHint(pos);
}

void GridView::dragTo(QPoint pos) {
  const QRect area = viewport()->rect();
  // A row move scrolls only up and down and a column move only sideways, while a selection may do
  // both.
  const bool scrollX =
      drag_ != Drag::MoveRow && (pos.x() < fixedWidth() || pos.x() >= area.width());
  const bool scrollY =
      drag_ != Drag::MoveColumn && (pos.y() < fixedHeight() || pos.y() >= area.height());
  if (scrollX || scrollY) {
    // Starting a running timer would begin its 50 ms again, and steady mouse moves could then put
    // off the scrolling for good.
    if (!autoScroll_.isActive()) autoScroll_.start();
  } else {
    autoScroll_.stop();
  }
  if (drag_ == Drag::Select) {
    // A selection is extended in the model; a move changes nothing until the release, so just the
    // drop line is repainted.
    if (const auto cell = dragCellAt(pos)) RunGuarded(this, [&] { model_.MouseDragged(*cell); });
  } else {
    viewport()->update();
  }
}

void GridView::autoScrollStep() {
  if (drag_ != Drag::Select && drag_ != Drag::MoveColumn && drag_ != Drag::MoveRow) {
    autoScroll_.stop();
    return;
  }
  // A pointer held still sends no move events, so the timer works from the last position seen.
  const QPoint pos = lastMousePos_;
  const QRect area = viewport()->rect();
  if (drag_ != Drag::MoveRow) {
    QScrollBar* bar = horizontalScrollBar();
    if (pos.x() >= area.width()) bar->setValue(bar->value() + 1);
    if (pos.x() < fixedWidth()) bar->setValue(bar->value() - 1);
  }
  if (drag_ != Drag::MoveColumn) {
    QScrollBar* bar = verticalScrollBar();
    if (pos.y() >= area.height()) bar->setValue(bar->value() + 1);
    if (pos.y() < fixedHeight()) bar->setValue(bar->value() - 1);
  }
  // Scrolling has put another cell under the same pointer, so the drag is carried on from there;
  // this also stops the timer once the pointer is back inside.
  dragTo(pos);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  lastMousePos_ = pos;
  event->accept();
  if (event->button() == Qt::LeftButton) {
    autoScroll_.stop();
    // The target has to be found before the next line resets drag_, on which dropTarget depends.
    const int target = dropTarget(pos);
    // The drag is ended before the model is called, so a message box opened by a failed move does
    // not find the view still dragging.
    const Drag drag = std::exchange(drag_, Drag::None);
    const int from = std::exchange(dragFrom_, -1);
    viewport()->update();
    // Drops without a target, or onto the place the drag began, change nothing.
    if (target > 0 && target != from) {
      if (drag == Drag::MoveColumn) RunGuarded(this, [&] { model_.MoveColumn(from, target); });
      if (drag == Drag::MoveRow) RunGuarded(this, [&] { model_.MoveRow(from, target); });
    }
  }
  const auto cell = cellAt(pos);
  RunGuarded(this, [&] { model_.MouseReleased(cell); });
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (const int handle = resizeHandleAt(event->position().toPoint()); handle >= 0) {
      event->accept();
      // The first click of the pair started a resize: the release must not go on with it.
      drag_ = Drag::None;
      dragFrom_ = -1;
      fitColumn(handle);
      return;
    }
  }
  const auto cell = cellAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && cell && cell->col >= model_.FixedCols() &&
      cell->row >= model_.FixedRows()) {
    event->accept();
    RunGuarded(this, [&] {
      // The press makes the clicked cell current before the editor opens. Both share one guard, so
      // a press that fails leaves the editor closed.
      model_.MousePressed(*cell, false);
      model_.ShowEditor();
    });
    return;
  }
  // Double clicks elsewhere count as ordinary presses, so a quick second click on a header can
  // still begin a drag.
  mousePressEvent(event);
}

// ---- hints ----

void GridView::updateHint(QPoint pos) {
  // Moves or hides a hint that is already up; its first appearance is left to the tooltip event in
  // viewportEvent.
  if (!model_.showHint || model_.hint.empty()) {
    if (QToolTip::isVisible()) QToolTip::hideText();
    return;
  }
  if (QToolTip::isVisible()) {
    const auto cell = cellAt(pos);
    // Qt keeps the tip up while the pointer stays within the rectangle it is given, here the cell.
    QToolTip::showText(viewport()->mapToGlobal(pos), MessageToQString(model_.hint), viewport(),
                       cell ? cellRect(cell->col, cell->row) : QRect());
  }
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (model_.showHint && !model_.hint.empty()) {
      const auto cell = cellAt(help->pos());
      QToolTip::showText(help->globalPos(), MessageToQString(model_.hint), viewport(),
                         cell ? cellRect(cell->col, cell->row) : QRect());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    // The event counts as handled either way, so the base class does not show a tip of its own.
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace recedit
