#include "dialog_support.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>

namespace recedit {

bool IsTypedCharacter(const QKeyEvent& key) {
  if (key.text().isEmpty()) return false;
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const char16_t c = key.text().at(0).unicode();
  return c >= 0x20 && c != 0x7f;
}

bool IsTypedNonDigit(const QKeyEvent& key) {
  if (!IsTypedCharacter(key)) return false;
  const QString text = key.text();
  return !std::all_of(text.begin(), text.end(),
                      [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void AcceptDigitsOnly(QLineEdit* box) {
  box->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

void LimitTyping(QLineEdit* box, int limit) {
  // A maximum below the text's length would cut the text.
  box->setMaxLength(std::max(limit, static_cast<int>(box->text().size())));
}

void CentreOnDesktop(QWidget* dialog) {
  // Moving it keeps Qt from centring it on the main window instead.
  if (QScreen* desktop = dialog->screen()) {
    dialog->move(desktop->availableGeometry().center() - dialog->rect().center());
  }
}

}  // namespace recedit
