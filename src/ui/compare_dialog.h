#pragma once

#include <QDialog>

#include "comparison_commands.h"
#include "document.h"
#include "grid_model.h"

class QRadioButton;
class QSpinBox;

namespace recedit {

class TForm1;

// The modal "Compare with" dialog: "Match records by: ( ) position ( ) key column [N]", N a data
// column from 1. OK closes it, then the open dialog asks for the file to compare with; Escape
// cancels.
class CompareDialog : public QDialog {
  Q_OBJECT

 public:
  CompareDialog(const Document& document, const GridModel& grid, ComparisonCommands& compare,
                QWidget* parent);

  QRadioButton* PositionButton;
  QRadioButton* KeyButton;
  QSpinBox* KeyColumn;

  void accept() override;

 private:
  ComparisonCommands& compare_;
};

// File › "Co&mpare with..." and the Edit menu's items of a comparison, added to the window's
// menus.
void AddCompareItems(TForm1& window);

}  // namespace recedit
