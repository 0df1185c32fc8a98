/*
 * Draws a bar chart from a list of counts and optional labels. SetBars stores both and derives the
 * axis ticks from the largest count, and painting then works from these three members alone.
 * PlotRect leaves room for the axis numbers and labels, and BarSlot cuts what remains into equal
 * slots, so a resize needs no stored geometry. The last tick is the scale for the tick marks and
 * the bars alike, so ticks_ must not be empty.
 */
#include "statistics_chart.h"

#include <QPainter>
#include <algorithm>

#include "chart_axes.h"

namespace recedit {

namespace {

constexpr int kMargin = 8;
constexpr double kGap = 0.15;  // of a slot's width, between bars
constexpr int kTickLength = 4;

}  // namespace

StatisticsChart::StatisticsChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(240, 140);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void StatisticsChart::SetBars(std::vector<std::uint64_t> counts, QStringList labels) {
  counts_ = std::move(counts);
  labels_ = std::move(labels);
  // An empty vector has no largest element to dereference, so it counts as a maximum of 0.
  ticks_ = CountTicks(counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end()));
  update();
}

// With a width of 480 and a top number 30 pixels wide, the axis takes 30 + 4 + 2 = 36, so the plot
// starts at 44 and is 480 - 16 - 36 = 428 wide.
QRectF StatisticsChart::PlotRect() const {
  const int labelHeight = labels_.isEmpty() ? 0 : fontMetrics().height() + 4;
  // Room on the left for the count axis' widest number; half a line above for its top one.
  const int axisWidth =
      fontMetrics().horizontalAdvance(QString::number(ticks_.back())) + kTickLength + 2;
  const int top = kMargin + fontMetrics().height() / 2;
  return QRectF(kMargin + axisWidth, top, width() - 2 * kMargin - axisWidth,
                height() - top - kMargin - labelHeight);
}

// Four counts over a plot 400 wide give slots of 100, and slot 2 starts 200 from the left edge.
// Without counts the width is 0, which avoids dividing by zero.
QRectF StatisticsChart::BarSlot(std::size_t i) const {
  const QRectF plot = PlotRect();
  const double w = counts_.empty() ? 0 : plot.width() / static_cast<double>(counts_.size());
  return {plot.left() + w * static_cast<double>(i), plot.top(), w, plot.height()};
}

void StatisticsChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF plot = PlotRect();
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  const std::uint64_t full = ticks_.back();
  const double lineHeight = fontMetrics().height();
  for (const std::uint64_t tick : ticks_) {
    // With a last tick of 40 and a plot 200 high, tick 10 lies 50 above the bottom.
    const double at = full == 0 ? plot.bottom()
                                : plot.bottom() - plot.height() * static_cast<double>(tick) /
                                                      static_cast<double>(full);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(QPointF(plot.left() - kTickLength, at), QPointF(plot.left(), at));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRectF(0, at - lineHeight / 2, plot.left() - kTickLength - 2, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(tick));
  }
  // The bar heights below divide by full, so a zero scale ends the painting here, before the
  // labels too.
  if (full == 0) return;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    // Skipped here because the one-pixel minimum below would give an empty bin a bar.
    if (counts_[i] == 0) continue;
    const QRectF slot = BarSlot(i);
    // At least a pixel: a bin with any count shows.
    const double h =
        std::max(1.0, slot.height() * static_cast<double>(counts_[i]) / static_cast<double>(full));
    // A slot 40 wide leaves 40 * 0.15 / 2 = 3 free on each side, for a bar of 34. Slots up to 4
    // pixels wide are filled whole.
    const double gap = slot.width() > 4 ? slot.width() * kGap / 2 : 0;
    painter.fillRect(QRectF(slot.left() + gap, slot.bottom() - h, slot.width() - 2 * gap, h),
                     kBarColor);
  }
  painter.setPen(palette().color(QPalette::Text));
  const double y = plot.bottom() + 2;
  // Only the number of labels tells the two layouts apart: as many as there are counts means one
  // per bar.
  if (labels_.size() == static_cast<qsizetype>(counts_.size())) {
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      const QRectF slot = BarSlot(i);
      painter.drawText(QRectF(slot.left(), y, slot.width(), lineHeight), Qt::AlignHCenter,
                       fontMetrics().elidedText(labels_[static_cast<qsizetype>(i)], Qt::ElideRight,
                                                static_cast<int>(slot.width())));
    }
  } else if (labels_.size() >= 2) {
    // The ends align with the plot's edges, the texts between centre on their places.
    const auto last = labels_.size() - 1;
    // last is at least 1 here, so the division holds. Three labels over a plot 400 wide sit at 0,
    // 200 and 400, and the middle one may fill 100 to 300.
    for (qsizetype i = 0; i <= last; ++i) {
      const double at =
          plot.left() + plot.width() * static_cast<double>(i) / static_cast<double>(last);
      const Qt::Alignment align = i == 0      ? Qt::AlignLeft
                                  : i == last ? Qt::AlignRight
                                              : Qt::AlignHCenter;
      const QRectF room = i == 0 ? QRectF(at, y, plot.width() / 2, lineHeight)
                          : i == last
                              ? QRectF(at - plot.width() / 2, y, plot.width() / 2, lineHeight)
                              : QRectF(at - plot.width() / 4, y, plot.width() / 2, lineHeight);
      painter.drawText(room, align, labels_[i]);
    }
  }
}

}  // namespace recedit
