#pragma once

#include "column_type_dialog_logic.h"
#include "fixed_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace recedit {

// The "Column type" dialog: type and size of the selected whole columns. "&Ok" or Enter converts
// their cells (asking before data is lost or cut) and sets their descriptors; Escape and the
// close box change nothing. Create it for one use; it starts from the grid's current column.
class TForm3 : public FixedDialog {
  Q_OBJECT

 public:
  TForm3(ColumnTypeDialog logic, QWidget* parent);

  QLabel* Label2;
  QComboBox* ComboBox1;
  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label3;
  QPushButton* BitBtn1;

  void FormCreate();
  void Edit1Change();
  void ComboBox1Change(int index);
  // A click into the size box selects a one-character text, so the next digit replaces it.
  void Edit1Click();
  // False when it ended with an error, which it has shown.
  bool BitBtn1Click();

 protected:
  bool Apply() override { return BitBtn1Click(); }
  // The size box drops typed characters other than digits.
  [[nodiscard]] bool SwallowsKey(const QObject* control, const QKeyEvent& key) override;
  // A click into the size box runs Edit1Click once the box has placed its caret.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the logic's size text, selected as a whole when selectAll is set.
  void ShowSize(bool selectAll);

  ColumnTypeDialog logic_;
};

}  // namespace recedit
