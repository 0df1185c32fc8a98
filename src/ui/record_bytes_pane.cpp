/*
 * Draws one record as a hex dump, with offsets on the left, hex digits in the middle and
 * characters on the right, and turns a click on a byte into a move to its field. Painting and
 * clicking both start with ReadShownRow, which encodes the row afresh into shown_, so they work on
 * the document's present content. HexCell maps an offset to its place and OffsetAt goes the other
 * way; both rest on the same width helpers and must change together. Field j of the record is grid
 * column j + 1.
 */
#include "record_bytes_pane.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "error_box.h"

namespace recedit {

namespace {

constexpr int kOffsetDigits = 8;
// Neighbouring fields take turns of these two shades.
const QColor kFieldShades[2] = {QColor(0xdd, 0xe8, 0xf5), QColor(0xf5, 0xe6, 0xcc)};
const QColor kRefusedShade(0xf4, 0xb4, 0xb4);

}  // namespace

RecordBytesView::RecordBytesView(const Document& document, GridModel& grid, const StatusBar& status,
                                 QWidget* parent)
    : QWidget(parent), document_(document), grid_(grid), status_(status) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

int RecordBytesView::CharWidth() const { return fontMetrics().horizontalAdvance(QLatin1Char('0')); }
int RecordBytesView::LineHeight() const { return fontMetrics().height() + 2; }
// The offset digits plus two blank characters: 8 + 2 = 10 character widths.
int RecordBytesView::HexLeft() const { return (kOffsetDigits + 2) * CharWidth(); }
// Each byte takes three characters in the hex part; one more separates it from the text part.
int RecordBytesView::TextLeft() const { return HexLeft() + (3 * kBytesPerLine + 1) * CharWidth(); }

QSize RecordBytesView::sizeHint() const {
  return {TextLeft() + (kBytesPerLine + 1) * CharWidth(), 6 * LineHeight()};
}

QRect RecordBytesView::HexCell(std::size_t offset) const {
  const auto line = static_cast<int>(offset / kBytesPerLine);
  const auto column = static_cast<int>(offset % kBytesPerLine);
  return {HexLeft() + 3 * column * CharWidth(), 2 + line * LineHeight(), 3 * CharWidth(),
          LineHeight()};
}

// Accepts points in the hex or the text part and gives -1 for the offset column, the gap between
// the parts and places past the record's last byte.
std::ptrdiff_t RecordBytesView::OffsetAt(QPoint point) const {
  const int line = (point.y() - 2) / LineHeight();
  int column = -1;
  if (point.x() >= HexLeft() && point.x() < HexLeft() + 3 * kBytesPerLine * CharWidth()) {
    column = (point.x() - HexLeft()) / (3 * CharWidth());
  } else if (point.x() >= TextLeft() && point.x() < TextLeft() + kBytesPerLine * CharWidth()) {
    column = (point.x() - TextLeft()) / CharWidth();
  }
  if (point.y() < 2 || column < 0) return -1;
  const auto offset = static_cast<std::ptrdiff_t>(line) * kBytesPerLine + column;
  return offset < static_cast<std::ptrdiff_t>(shown_.bytes.size()) ? offset : -1;
}

// Row 0 is never shown: the row is clamped to 1 up to the last grid row, and to 1 when the grid
// has no such row.
void RecordBytesView::ReadShownRow() {
  shownRow_ = std::clamp(status_.ShownCell().row, 1, std::max(grid_.RowCount() - 1, 1));
  shown_ = EncodeRow(document_, shownRow_);
}

void RecordBytesView::paintEvent(QPaintEvent*) {
  ReadShownRow();
  const int currentField = status_.ShownCell().col - 1;
  const std::size_t size = shown_.bytes.size();
  // Rounds up, so a partly filled last line counts; an empty record has no lines.
  const std::size_t lines = (size + kBytesPerLine - 1) / kBytesPerLine;
  // Follows the record's length, but asks for no more than 64 lines.
  setMinimumHeight(static_cast<int>(std::min<std::size_t>(lines, 64)) * LineHeight() + 4);

  QPainter painter(this);
  const int cw = CharWidth();
  const int lh = LineHeight();
  // Shades go first, as the digits and characters are painted over them. A refused field takes its
  // own shade in place of its turn.
  for (std::size_t j = 0; j < shown_.fields.size(); ++j) {
    const RecordLayout::Field& f = shown_.fields[j];
    const QColor shade = shown_.refused[j] ? kRefusedShade : kFieldShades[j % 2];
    for (std::size_t at = f.offset; at < f.offset + f.length; ++at) {
      const QRect hex = HexCell(at);
      painter.fillRect(hex, shade);
      painter.fillRect(
          QRect(TextLeft() + static_cast<int>(at % kBytesPerLine) * cw, hex.top(), cw, lh), shade);
    }
  }
  painter.setPen(palette().color(QPalette::Text));
  for (std::size_t line = 0; line < lines; ++line) {
    const int y = 2 + static_cast<int>(line) * lh;
    const std::size_t first = line * kBytesPerLine;
    painter.drawText(
        QRect(0, y, HexLeft(), lh), Qt::AlignVCenter,
        QStringLiteral("%1").arg(first, kOffsetDigits, 16, QLatin1Char('0')).toUpper());
    for (std::size_t at = first; at < std::min(size, first + kBytesPerLine); ++at) {
      const std::uint8_t b = shown_.bytes[at];
      painter.drawText(HexCell(at), Qt::AlignCenter,
                       QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
      // Latin-1, with a dot for the control characters, which have no picture.
      const QChar ch = (b < 0x20 || (b >= 0x7f && b < 0xa0))
                           ? QChar(QLatin1Char('.'))
                           : QChar(QLatin1Char(static_cast<char>(b)));
      painter.drawText(QRect(TextLeft() + static_cast<int>(at % kBytesPerLine) * cw, y, cw, lh),
                       Qt::AlignCenter, QString(ch));
    }
  }
  // Column 0 gives field -1, which like a column beyond the fields gets no frame.
  if (currentField < 0 || static_cast<std::size_t>(currentField) >= shown_.fields.size()) return;
  const RecordLayout::Field& f = shown_.fields[static_cast<std::size_t>(currentField)];
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  for (std::size_t at = f.offset; at < f.offset + f.length; ++at) {
    // Drawn inset by one pixel so that the two-pixel pen stays inside the byte's own cell.
    painter.drawRect(HexCell(at).adjusted(1, 1, -1, -1));
  }
}

void RecordBytesView::mousePressEvent(QMouseEvent* event) {
  ReadShownRow();
  const std::ptrdiff_t offset = OffsetAt(event->position().toPoint());
  if (offset < 0) return;
  const int field = FieldAtOffset(shown_.fields, static_cast<std::size_t>(offset));
  // Ignores bytes that belong to no field and fields without a grid column.
  if (field < 0 || field + 1 >= document_.ColCount()) return;
  RunGuarded(this, [&] { grid_.MakeCurrent({field + 1, shownRow_}); });
  update();
}

}  // namespace recedit
