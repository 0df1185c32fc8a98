#pragma once

#include <QDialog>

#include "display_format_dialog_logic.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace recedit {

// Column › Display as… (object name "DisplayFormatDialog"): the current column's display format
// chosen from a list ("Formats"), with a fixed point's digits ("Digits") or value labels
// ("Labels", name=number separated by spaces). OK sets it as one undo step; a format the column
// cannot have is told and the dialog stays open. Create it for one use, after ShowCurrentColumn
// found the column can have a format.
class DisplayFormatDialog : public QDialog {
  Q_OBJECT

 public:
  DisplayFormatDialog(DisplayFormatDialogLogic logic, QWidget* parent);

  QComboBox* Formats;
  QLineEdit* Digits;
  QLineEdit* Labels;
  QDialogButtonBox* Buttons;

  void accept() override;

 private:
  // The parameter boxes the chosen format takes are enabled.
  void ShowParameters();

  DisplayFormatDialogLogic logic_;
};

}  // namespace recedit
