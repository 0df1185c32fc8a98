#pragma once

#include <QDialog>

#include "grid_model.h"
#include "search_commands.h"

class QLineEdit;

namespace recedit {

// The modal "Go to record" dialog: a record number as the row header shows it (from 0), digits
// only. Return moves the grid's current cell to that record in the current column (a number
// beyond the last record goes to the last); Escape cancels.
class GoToDialog : public QDialog {
  Q_OBJECT

 public:
  GoToDialog(const GridModel& grid, SearchCommands& search, QWidget* parent);

  QLineEdit* Edit1;

  void accept() override;

 private:
  SearchCommands& search_;
};

}  // namespace recedit
