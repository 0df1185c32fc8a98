#pragma once

#include <QDialog>

#include "find_dialog_logic.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace recedit {

// The "Find" and "Replace" dialogs: they stay open beside the grid (not modal). Return presses
// "Find next"; Escape and "Close" hide the dialog and give the focus back to focusOnClose.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(FindDialogLogic logic, bool replace, QWidget* focusOnClose, QWidget* parent);

  QLineEdit* FindEdit;
  QLineEdit* ReplaceEdit = nullptr;  // only in "Replace"
  QCheckBox* MatchCase1;
  QCheckBox* WholeCell1;
  QCheckBox* RawValues;
  QCheckBox* RegularExpression1;
  QCheckBox* SelectedColumns1;
  QPushButton* FindNext1;
  QPushButton* FindPrevious1 = nullptr;  // only in "Find"
  QPushButton* Replace1 = nullptr;       // only in "Replace"
  QPushButton* ReplaceAll1 = nullptr;    // only in "Replace"
  QPushButton* Close1;

  // Shows the dialog, active, with the search text focused and selected; the columns the grid's
  // selection covers now are those "Selected columns only" keeps to.
  void Open();
  void reject() override;

 private:
  // Copies the boxes into the logic, then runs one of its buttons.
  void Run(void (FindDialogLogic::*click)());

  FindDialogLogic logic_;
  QWidget* focusOnClose_;
};

}  // namespace recedit
