#include "table_size_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "dialog_support.h"
#include "error_box.h"
#include "text_codec.h"

namespace recedit {

namespace {

constexpr int kCountTypingLimit = 4;

}  // namespace

TForm2::TForm2(TableSizeDialog logic, QWidget* parent)
    : FixedDialog(QStringLiteral("Table size"), parent), logic_(std::move(logic)) {
  setFixedSize(394, 95);

  Label1 = new QLabel(QStringLiteral("Columns"), this);
  Label1->setGeometry(16, 16, 60, 21);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(80, 16, 121, 21);
  Label2 = new QLabel(QStringLiteral("Rows"), this);
  Label2->setGeometry(16, 56, 60, 21);
  Edit2 = new QLineEdit(this);
  Edit2->setGeometry(80, 56, 121, 21);
  BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
  BitBtn1->setGeometry(304, 16, 75, 25);
  BitBtn1->setAutoDefault(false);

  for (QLineEdit* box : {Edit1, Edit2}) AcceptDigitsOnly(box);

  FormCreate();
  // The columns box has the focus on opening; as in any desktop dialog, typing replaces it.
  Edit1->selectAll();

  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit2); });
  WireControls(BitBtn1, {Edit1, Edit2, BitBtn1});
}

void TForm2::FormCreate() {
  logic_.ShowCurrentSize();
  for (auto [box, text] :
       {std::pair{Edit1, &logic_.fieldsText}, std::pair{Edit2, &logic_.recordsText}}) {
    // A table read from a file may have more rows than the box lets the user type.
    box->setMaxLength(std::max(kCountTypingLimit, static_cast<int>(text->size())));
    box->setText(CellTextToQString(*text));
  }
}

void TForm2::Edit1Change(QLineEdit* box) {
  const std::string text = QStringToCellText(box->text());
  const std::string wanted = TableSizeDialog::CountText(text);
  if (wanted != text) {
    // Runs this handler again, which then finds nothing to do.
    box->setText(CellTextToQString(wanted));
    // Selected, so that a digit typed after emptying the box replaces the "1".
    box->selectAll();
    return;
  }
  LimitTyping(box, kCountTypingLimit);
}

bool TForm2::BitBtn1Click() {
  logic_.fieldsText = QStringToCellText(Edit1->text());
  logic_.recordsText = QStringToCellText(Edit2->text());
  return RunGuarded(this, [this] { (void)logic_.Apply(); });
}

bool TForm2::SwallowsKey(const QObject* control, const QKeyEvent& key) {
  return (control == Edit1 || control == Edit2) && IsTypedNonDigit(key);
}

}  // namespace recedit
