#include "statistics_chart.h"

#include <QPainter>
#include <algorithm>

namespace recedit {

namespace {

constexpr int kMargin = 8;
constexpr double kGap = 0.15;  // of a slot's width, between bars

}  // namespace

StatisticsChart::StatisticsChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(240, 140);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void StatisticsChart::SetBars(std::vector<std::uint64_t> counts, QStringList labels) {
  counts_ = std::move(counts);
  labels_ = std::move(labels);
  update();
}

QRectF StatisticsChart::PlotRect() const {
  const int labelHeight = labels_.isEmpty() ? 0 : fontMetrics().height() + 4;
  return QRectF(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin - labelHeight);
}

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
  const std::uint64_t largest =
      counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
  if (largest == 0) return;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (counts_[i] == 0) continue;
    const QRectF slot = BarSlot(i);
    // At least a pixel: a bin with any count shows.
    const double h = std::max(
        1.0, slot.height() * static_cast<double>(counts_[i]) / static_cast<double>(largest));
    const double gap = slot.width() > 4 ? slot.width() * kGap / 2 : 0;
    painter.fillRect(QRectF(slot.left() + gap, slot.bottom() - h, slot.width() - 2 * gap, h),
                     kBarColor);
  }
  painter.setPen(palette().color(QPalette::Text));
  const double y = plot.bottom() + 2;
  const double lineHeight = fontMetrics().height();
  if (labels_.size() == static_cast<qsizetype>(counts_.size())) {
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      const QRectF slot = BarSlot(i);
      painter.drawText(QRectF(slot.left(), y, slot.width(), lineHeight), Qt::AlignHCenter,
                       fontMetrics().elidedText(labels_[static_cast<qsizetype>(i)], Qt::ElideRight,
                                                static_cast<int>(slot.width())));
    }
  } else if (labels_.size() == 2) {
    painter.drawText(QRectF(plot.left(), y, plot.width(), lineHeight), Qt::AlignLeft, labels_[0]);
    painter.drawText(QRectF(plot.left(), y, plot.width(), lineHeight), Qt::AlignRight, labels_[1]);
  }
}

}  // namespace recedit
