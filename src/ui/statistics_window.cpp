/*
 * Shows the report on one column as lines of figures, a list of frequent values and a chart.
 * ShowColumn asks the data view for a report and, when it gets one, stores it in report_ and lets
 * Fill rebuild all three widgets from it. The refresh button does this for the grid's current
 * column. A double-click turns the list item's position back into an index of figures.top, so the
 * list must keep the order of top and change together with report_.
 */
#include "statistics_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "chart_axes.h"
#include "error_box.h"
#include "statistics_chart.h"
#include "text_codec.h"

namespace recedit {

namespace {

QString Number(std::uint64_t n) { return QString::number(n); }

QString FiguresText(const ColumnReport& report) {
  const ColumnFigures& f = report.figures;
  QStringList lines;
  // Points into report, so it is good only as long as report is; null when the report carries no
  // field.
  const FieldDesc* field = report.field ? &*report.field : nullptr;
  lines << QStringLiteral("Column: %1").arg(CellTextToQString(ColumnCaption(report.column, field)))
        << QStringLiteral("Records: %1").arg(Number(f.records))
        << QStringLiteral("Empty cells: %1").arg(Number(f.empty))
        << QStringLiteral("Distinct values: %1%2")
               .arg(f.distinctEstimated ? QStringLiteral("\u2248") : QString(), Number(f.distinct));
  // A numeric column without a single number has nothing to take these four figures from, so their
  // lines are left out.
  if (f.numeric && f.numbers != 0) {
    lines << QStringLiteral("Minimum: %1").arg(CellTextToQString(f.min))
          << QStringLiteral("Maximum: %1").arg(CellTextToQString(f.max))
          << QStringLiteral("Sum: %1").arg(CellTextToQString(f.sum))
          << QStringLiteral("Mean: %1").arg(CellTextToQString(f.mean));
  }
  if (f.lengths) {
    lines << QStringLiteral("Shortest: %1 bytes").arg(Number(f.shortest))
          << QStringLiteral("Longest: %1 bytes").arg(Number(f.longest));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

StatisticsWindow::StatisticsWindow(const GridModel& grid, DataViewCommands& dataView,
                                   QWidget* parent)
    : QDialog(parent), grid_(grid), dataView_(dataView) {
  setObjectName(QStringLiteral("StatisticsWindow"));
  setWindowTitle(QStringLiteral("Statistics"));
  setModal(false);

  Figures = new QLabel;
  Figures->setObjectName(QStringLiteral("Figures"));
  Figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Frequent = new QTreeWidget;
  Frequent->setObjectName(QStringLiteral("Frequent"));
  Frequent->setHeaderLabels({QStringLiteral("Count"), QStringLiteral("Value")});
  Frequent->setRootIsDecorated(false);
  Frequent->header()->setStretchLastSection(true);
  Chart = new StatisticsChart;
  Chart->setObjectName(QStringLiteral("Chart"));
  Refresh1 = new QPushButton(QStringLiteral("&Refresh"));
  Refresh1->setObjectName(QStringLiteral("Refresh1"));
  // A push button in a QDialog is auto-default unless told otherwise, and Enter would then start a
  // new computation.
  Refresh1->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(Figures, 0, Qt::AlignTop);
  top->addWidget(Frequent, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Refresh1);
  // The widgets above were created without a parent; this layout, being installed on the dialog,
  // makes them its children, so they are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Chart, 1);
  layout->addLayout(buttons);

  connect(Refresh1, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { (void)ShowColumn(grid_.Col()); }); });
  connect(Frequent, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    if (!report_) return;
    const auto index = static_cast<std::size_t>(Frequent->indexOfTopLevelItem(item));
    // indexOfTopLevelItem gives -1 for an item it doesn't find, which as a std::size_t is huge and
    // fails this test too.
    if (index >= report_->figures.top.size()) return;
    RunGuarded(this, [&] {
      // The column comes from the report and not from the grid, whose current cell may have moved
      // to another column since the figures were computed.
      dataView_.ShowRecordOfColumn(report_->column, report_->figures.top[index].first);
    });
  });
}

bool StatisticsWindow::ShowColumn(int col) {
  auto report = dataView_.ReportOnColumn(col);
  // Leaving before report_ is touched keeps it in step with the widgets, which still show the
  // earlier report.
  if (!report) return false;
  report_ = std::move(report);
  Fill();
  return true;
}

// Needs report_ to be set, as it is dereferenced unchecked; ShowColumn calls this right after
// storing one.
void StatisticsWindow::Fill() {
  const ColumnFigures& f = report_->figures;
  Figures->setText(FiguresText(*report_));
  // Each item below is appended to the tree by its constructor, so the old ones must go first or
  // the positions would no longer match top.
  Frequent->clear();
  for (const FrequentValue& value : f.top) {
    // A sketch's count is shown as the estimate it is.
    const QString count =
        (f.topEstimated ? QStringLiteral("\u2248") : QString()) + Number(value.count);
    auto* item = new QTreeWidgetItem(Frequent, {count, CellTextToQString(value.text)});
    item->setTextAlignment(0, Qt::AlignRight);
  }
  Frequent->resizeColumnToContents(0);
  // A histogram gets texts spread along its range from f.low to f.high. Without one the chart
  // shows the frequent values, with a label for each count, which StatisticsChart then draws under
  // its bar.
  if (!report_->histogram.empty()) {
    QStringList ends;
    const FieldDesc* field = report_->field ? &*report_->field : nullptr;
    for (const std::string& text : ValueAxisTexts(field, f.low, f.high)) {
      ends << CellTextToQString(text);
    }
    Chart->SetBars(report_->histogram, ends);
    return;
  }
  std::vector<std::uint64_t> counts;
  QStringList labels;
  for (const FrequentValue& value : f.top) {
    counts.push_back(value.count);
    labels << CellTextToQString(value.text);
  }
  Chart->SetBars(std::move(counts), labels);
}

}  // namespace recedit
