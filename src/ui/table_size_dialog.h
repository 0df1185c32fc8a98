#pragma once

#include "fixed_dialog.h"
#include "table_size_dialog_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace recedit {

// The "Table size" dialog: the counts of data columns and data rows. "&Ok" or Enter resizes the
// table (asking first when it shrinks); Escape and the close box change nothing. Create it for
// one use.
class TForm2 : public FixedDialog {
  Q_OBJECT

 public:
  TForm2(TableSizeDialog logic, QWidget* parent);

  QLabel* Label1;
  QLineEdit* Edit1;  // columns
  QLabel* Label2;
  QLineEdit* Edit2;  // rows
  QPushButton* BitBtn1;

  void FormCreate();
  // Shared by both boxes.
  void Edit1Change(QLineEdit* box);
  // False when it ended with an error, which it has shown.
  bool BitBtn1Click();

 protected:
  bool Apply() override { return BitBtn1Click(); }
  // The boxes drop typed characters other than digits.
  [[nodiscard]] bool SwallowsKey(const QObject* control, const QKeyEvent& key) override;

 private:
  TableSizeDialog logic_;
};

}  // namespace recedit
