#pragma once

#include <QDialog>
#include <optional>

#include "data_view_commands.h"
#include "grid_model.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace recedit {

class StatisticsChart;

// The "Statistics" window: the figures of one column beside the grid (not modal). It computes
// only when asked: when opened for a column and by "Refresh", which takes the current cell's
// column. A double-click on a frequent value goes to its first record.
class StatisticsWindow : public QDialog {
  Q_OBJECT

 public:
  StatisticsWindow(const GridModel& grid, DataViewCommands& dataView, QWidget* parent);

  QLabel* Figures;
  QTreeWidget* Frequent;
  StatisticsChart* Chart;
  QPushButton* Refresh1;

  // Computes the figures of data column col behind the progress dialog and shows them; a
  // cancel keeps what was shown. False when nothing new is shown.
  bool ShowColumn(int col);
  [[nodiscard]] const std::optional<ColumnReport>& Report() const { return report_; }

 private:
  void Fill();

  const GridModel& grid_;
  DataViewCommands& dataView_;
  std::optional<ColumnReport> report_;
};

}  // namespace recedit
