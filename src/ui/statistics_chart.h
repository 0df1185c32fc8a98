#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace recedit {

// A bar chart drawn with QPainter: one bar per count, from the bottom of the plot up in
// proportion to the count axis, whose round counts are marked with their numbers on the left;
// labels under the plot when given: one per bar (a text column's values), or texts spread evenly
// from the range's low end to its high end (a histogram).
class StatisticsChart : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kBarColor{0x3a, 0x6e, 0xa5};

  explicit StatisticsChart(QWidget* parent = nullptr);

  // labels: one per bar, or two or more along the range for a histogram, or none.
  void SetBars(std::vector<std::uint64_t> counts, QStringList labels);
  [[nodiscard]] const std::vector<std::uint64_t>& Counts() const { return counts_; }
  [[nodiscard]] const QStringList& Labels() const { return labels_; }
  // The counts the count axis marks, from 0; the last is the plot's full height.
  [[nodiscard]] const std::vector<std::uint64_t>& Ticks() const { return ticks_; }
  // The room bar i may fill, its full height standing for the count axis' last tick.
  [[nodiscard]] QRectF BarSlot(std::size_t i) const;

  [[nodiscard]] QSize sizeHint() const override { return {480, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] QRectF PlotRect() const;

  std::vector<std::uint64_t> counts_;
  QStringList labels_;
  std::vector<std::uint64_t> ticks_{0};
};

}  // namespace recedit
