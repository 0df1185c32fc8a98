#pragma once

#include <QDialog>

#include "table_size_dialog_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace recedit {

// The "Table size" dialog: the counts of data columns and data rows. "&Ok" or Enter resizes the
// table (asking first when it shrinks); Escape and the close box change nothing. Create it for
// one use.
class TForm2 : public QDialog {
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
  // The dialog sees every key before its controls: Escape, Enter and the boxes' digit filter.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Escape or Enter, for the dialog and every control; true when the key was one of them.
  bool FormKeyDown(const QKeyEvent& key);

  TableSizeDialog logic_;
};

}  // namespace recedit
