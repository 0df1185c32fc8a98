/*
 * Shows an exception's text in a modal box, which returns only once closed.
 */
#include "error_box.h"

#include <QMessageBox>

#include "text_codec.h"

namespace recedit {

void ShowErrorBox(QWidget* parent, const std::exception& error) {
  QMessageBox::critical(parent, QStringLiteral("Error"), MessageToQString(error.what()));
}

}  // namespace recedit
