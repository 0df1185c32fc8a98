/*
 * Asks for the options of a C header in a modal dialog and returns them as plain texts, without
 * parsing them. The controls are filled from start, exec blocks until the dialog closes, and the
 * controls are read back only after Ok. The dialog is a local object that owns its controls, so
 * the result is copied out of them before the function returns.
 */
#include "c_header_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "text_codec.h"

namespace recedit {

std::optional<CHeaderOptionTexts> RunCHeaderOptionsDialog(QWidget* parent, const std::string& path,
                                                          const CHeaderOptionTexts& start) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("CHeaderOptionsDialog"));
  dialog.setWindowTitle(QStringLiteral("Load layout"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(MessageToQString("C header " + path), &dialog));
  auto* form = new QFormLayout;
  layout->addLayout(form);

  auto* target = new QComboBox(&dialog);
  target->setObjectName(QStringLiteral("Target"));
  // Being editable, the box takes targets outside the list, and setCurrentText shows start.target
  // even when no item matches it.
  target->setEditable(true);
  target->addItems({QStringLiteral("x86_64-linux-gnu"), QStringLiteral("i386-linux-gnu"),
                    QStringLiteral("aarch64-linux-gnu"), QStringLiteral("arm-linux-gnueabihf"),
                    QStringLiteral("x86_64-windows-msvc")});
  target->setCurrentText(QString::fromStdString(start.target));
  // addRow ties the label to the control, so the letter after '&' moves the focus there: Alt+T for
  // the target.
  form->addRow(QStringLiteral("&Target:"), target);

  // Folder names are bytes in the file system's encoding, so they pass through decodeName here and
  // encodeName on the way back. The target and the definitions are converted as UTF-8.
  auto* includes =
      new QLineEdit(QFile::decodeName(QByteArray::fromStdString(start.includeDirs)), &dialog);
  includes->setObjectName(QStringLiteral("IncludeDirs"));
  includes->setPlaceholderText(QStringLiteral("folders searched first, separated by ':'"));
  form->addRow(QStringLiteral("&Include folders (-I):"), includes);

  auto* defines = new QLineEdit(QString::fromStdString(start.defines), &dialog);
  defines->setObjectName(QStringLiteral("Defines"));
  defines->setPlaceholderText(QStringLiteral("NAME or NAME=VALUE, separated by spaces"));
  form->addRow(QStringLiteral("&Defines (-D):"), defines);

  auto* bigEndian = new QCheckBox(QStringLiteral("&Big-endian numbers"), &dialog);
  bigEndian->setObjectName(QStringLiteral("BigEndian"));
  bigEndian->setChecked(start.bigEndian);
  form->addRow(bigEndian);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  // Cancel, Escape and the close box all end here, and whatever was typed is dropped.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Only the target loses the blanks around it; folders and definitions come back as typed.
  return CHeaderOptionTexts{target->currentText().trimmed().toStdString(), bigEndian->isChecked(),
                            QFile::encodeName(includes->text()).toStdString(),
                            defines->text().toStdString()};
}

}  // namespace recedit
