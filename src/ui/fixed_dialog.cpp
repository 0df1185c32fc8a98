/*
 * Gives small dialogs one way to treat Escape, Enter and the OK button. WireControls makes the
 * dialog an event filter of its controls, so a key press reaches HandleKey first, then
 * SwallowsKey, then the control. Keys that arrive at the dialog itself go to HandleKey through
 * keyPressEvent. Derived classes supply Apply and call WireControls once their controls exist.
 */
#include "fixed_dialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dialog_support.h"

namespace recedit {

FixedDialog::FixedDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
}

void FixedDialog::WireControls(QPushButton* ok, std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls) control->installEventFilter(this);
  connect(ok, &QPushButton::clicked, this, [this] {
    (void)Apply();
    accept();
  });
  CentreOnDesktop(this);
}

bool FixedDialog::HandleKey(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A failed apply leaves the dialog open.
      if (Apply()) accept();
      return true;
    default:
      return false;
  }
}

bool FixedDialog::SwallowsKey(const QObject*, const QKeyEvent&) { return false; }

bool FixedDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // Returning true ends the delivery, so the control does not see the key.
  if (HandleKey(key)) return true;
  if (SwallowsKey(watched, key)) return true;
  return QDialog::eventFilter(watched, event);
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(*event)) QDialog::keyPressEvent(event);
}

}  // namespace recedit
