/*
 * Asks for a record number and hands its digits to SearchCommands, which the dialog holds by
 * reference. The box starts with the current record, selected so that typing replaces it.
 */
#include "go_to_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "dialog_support.h"
#include "error_box.h"
#include "text_codec.h"

namespace recedit {

GoToDialog::GoToDialog(const GridModel& grid, SearchCommands& search, QWidget* parent)
    : QDialog(parent), search_(search) {
  setObjectName(QStringLiteral("GoToDialog"));
  setWindowTitle(QStringLiteral("Go to record"));

  Edit1 = new QLineEdit;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  AcceptDigitsOnly(Edit1);
  // Grid row 1 is record 0, so row 8 shows as 7; the maximum keeps row 0 from giving -1.
  Edit1->setText(QString::number(std::max(grid.Row() - 1, 0)));
  Edit1->selectAll();
  auto* label = new QLabel(QStringLiteral("&Record"));
  label->setBuddy(Edit1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &GoToDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GoToDialog::reject);

  auto* layout = new QFormLayout(this);
  layout->addRow(label, Edit1);
  layout->addRow(buttons);
  CentreOnDesktop(this);
}

void GoToDialog::accept() {
  const std::string digits = QStringToCellText(Edit1->text());
  // The digits are read and the dialog is closed before the move, so an error box belongs to the
  // parent window.
  QDialog::accept();
  RunGuarded(parentWidget(), [&] { search_.GoToRecord(digits); });
}

}  // namespace recedit
