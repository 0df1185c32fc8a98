/*
 * Shows the display format of a column and hands the edited choice back to the logic object. The
 * constructor expects logic to be filled already, by ShowCurrentColumn, and copies its item and
 * texts into the controls. A change of format goes to the logic at once, because it decides which
 * parameter boxes are enabled; the texts follow only in accept.
 */
#include "display_format_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "error_box.h"
#include "text_codec.h"

namespace recedit {

DisplayFormatDialog::DisplayFormatDialog(DisplayFormatDialogLogic logic, QWidget* parent)
    : QDialog(parent), logic_(std::move(logic)) {
  setObjectName(QStringLiteral("DisplayFormatDialog"));
  setWindowTitle(QStringLiteral("Display as"));

  Formats = new QComboBox;
  Formats->setObjectName(QStringLiteral("Formats"));
  // The items keep the order of DisplayFormatChoices(), so the combo box index can serve as
  // FormatItem.
  for (const DisplayFormatChoice& choice : DisplayFormatChoices()) {
    Formats->addItem(QString::fromLatin1(choice.caption));
  }
  Digits = new QLineEdit;
  Digits->setObjectName(QStringLiteral("Digits"));
  Digits->setPlaceholderText(QStringLiteral("digits after the point"));
  Labels = new QLineEdit;
  Labels->setObjectName(QStringLiteral("Labels"));
  Labels->setPlaceholderText(QStringLiteral("off=0 on=1 auto=2"));
  Labels->setMinimumWidth(280);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("&Format:"), Formats);
  form->addRow(QStringLiteral("&Digits:"), Digits);
  form->addRow(QStringLiteral("&Labels:"), Labels);
  form->addRow(Buttons);

  Formats->setCurrentIndex(logic_.FormatItem);
  Digits->setText(CellTextToQString(logic_.DigitsText));
  Labels->setText(CellTextToQString(logic_.LabelsText));
  // Called directly, since the connection that follows a change of format is made only afterwards.
  ShowParameters();

  connect(Formats, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Stored before ShowParameters, which asks the logic and not the combo box.
    logic_.FormatItem = index;
    ShowParameters();
  });
  connect(Buttons, &QDialogButtonBox::accepted, this, &DisplayFormatDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &DisplayFormatDialog::reject);
}

// A disabled box keeps its text, so switching to another format and back loses nothing typed.
void DisplayFormatDialog::ShowParameters() {
  Digits->setEnabled(logic_.TakesDigits());
  Labels->setEnabled(logic_.TakesLabels());
}

void DisplayFormatDialog::accept() {
  logic_.FormatItem = Formats->currentIndex();
  logic_.DigitsText = QStringToCellText(Digits->text());
  logic_.LabelsText = QStringToCellText(Labels->text());
  bool applied = false;
  // The dialog closes only if Apply neither fails nor returns false. Otherwise it stays open with
  // the texts as typed, so that they can be corrected.
  if (RunGuarded(this, [&] { applied = logic_.Apply(); }) && applied) QDialog::accept();
}

}  // namespace recedit
