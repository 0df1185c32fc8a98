#pragma once

#include "fixed_dialog.h"
#include "format_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace recedit {

// The "File format" dialog: shows the settings' format and, when confirmed with "&Ok" or Enter,
// stores the controls into it and saves the settings file. Escape and the close box store
// nothing. Create it for one use.
class TForm4 : public FixedDialog {
  Q_OBJECT

 public:
  TForm4(FormatSettings& settings, QWidget* parent);

  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label2;
  QLineEdit* Edit2;
  QLabel* Label3;
  QLineEdit* Edit3;
  QLabel* Label4;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QPushButton* BitBtn1;

  void FormCreate();
  // Shared by both version boxes.
  void Edit2Change(QLineEdit* box);
  void BitBtn1Click();

 protected:
  bool Apply() override;
  // The version boxes drop typed characters other than digits.
  [[nodiscard]] bool SwallowsKey(const QObject* control, const QKeyEvent& key) override;

 private:
  FormatSettings& settings_;
};

}  // namespace recedit
