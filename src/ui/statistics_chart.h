#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace recedit {

// A bar chart drawn with QPainter: one bar per count, from the bottom of the plot up in
// proportion to the largest count, labels under the plot when given (a text column's values)
// or the range's ends (a histogram).
class StatisticsChart : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kBarColor{0x3a, 0x6e, 0xa5};

  explicit StatisticsChart(QWidget* parent = nullptr);

  // labels: one per bar, or two (the ends of the range) for a histogram, or none.
  void SetBars(std::vector<std::uint64_t> counts, QStringList labels);
  [[nodiscard]] const std::vector<std::uint64_t>& Counts() const { return counts_; }
  // The room bar i may fill, its full height standing for the largest count.
  [[nodiscard]] QRectF BarSlot(std::size_t i) const;

  [[nodiscard]] QSize sizeHint() const override { return {480, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] QRectF PlotRect() const;

  std::vector<std::uint64_t> counts_;
  QStringList labels_;
};

}  // namespace recedit
