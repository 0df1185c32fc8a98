#pragma once

#include <QDialog>
#include <initializer_list>

class QKeyEvent;
class QPushButton;

namespace recedit {

// The fixed-size dialogs "Table size", "Column type" and "File format". The dialog sees every
// key before its controls: Escape closes it without applying; Enter applies and closes it when
// that succeeded; a control's own filter may swallow a typed key. The OK button applies and
// closes the dialog even when applying failed.
class FixedDialog : public QDialog {
  Q_OBJECT

 protected:
  FixedDialog(const QString& title, QWidget* parent);

  // Once the controls exist: their keys pass the dialog first, ok applies, the dialog is centred.
  void WireControls(QPushButton* ok, std::initializer_list<QWidget*> controls);
  // Applies the dialog's values; false when it failed, which was shown.
  virtual bool Apply() = 0;
  // A key typed into control that the control must not get.
  [[nodiscard]] virtual bool SwallowsKey(const QObject* control, const QKeyEvent& key);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Escape or Enter; true when the key was one of the two.
  bool HandleKey(const QKeyEvent& key);
};

}  // namespace recedit
