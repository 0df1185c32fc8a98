#pragma once

#include <QWidget>

#include "document.h"
#include "grid_model.h"
#include "row_encoding.h"
#include "status_bar.h"

namespace recedit {

// The current record's bytes as a save would write them: offset, hex and Latin-1, 16 bytes a
// line. Each field's bytes are shaded apart from their neighbours, the current cell's field is
// outlined, and a click on a byte makes its field the current cell. The current cell is the one
// the status bar names, so that the two always agree. It reads the record anew whenever it is
// painted, so it follows the cursor and every change of the record.
class RecordBytesView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBytesPerLine = 16;

  RecordBytesView(const Document& document, GridModel& grid, const StatusBar& status,
                  QWidget* parent = nullptr);

  // Where byte offset is drawn in the hex part.
  [[nodiscard]] QRect HexCell(std::size_t offset) const;
  // The byte offset under a point of the hex or Latin-1 part, or -1.
  [[nodiscard]] std::ptrdiff_t OffsetAt(QPoint point) const;
  [[nodiscard]] QSize sizeHint() const override;
  // The row whose bytes were painted last, and those bytes.
  [[nodiscard]] int ShownRow() const { return shownRow_; }
  [[nodiscard]] const EncodedRow& Shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  [[nodiscard]] int CharWidth() const;
  [[nodiscard]] int LineHeight() const;
  [[nodiscard]] int HexLeft() const;
  [[nodiscard]] int TextLeft() const;
  // Reads the record of the row the status bar names.
  void ReadShownRow();

  const Document& document_;
  GridModel& grid_;
  const StatusBar& status_;
  int shownRow_ = 1;
  EncodedRow shown_;
};

}  // namespace recedit
