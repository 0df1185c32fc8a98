#include "column_type_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_support.h"
#include "error_box.h"
#include "field_types.h"
#include "text_codec.h"

namespace recedit {

namespace {

constexpr int kSizeMaxLength = 5;

}  // namespace

TForm3::TForm3(ColumnTypeDialog logic, QWidget* parent)
    : QDialog(parent), logic_(std::move(logic)) {
  setWindowTitle(QStringLiteral("Column type"));
  setFixedSize(394, 95);

  Label2 = new QLabel(QStringLiteral("Type"), this);
  Label2->setGeometry(16, 16, 60, 21);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setGeometry(80, 16, 210, 21);
  for (const FieldTypeInfo& type : FieldTypes()) ComboBox1->addItem(CellTextToQString(type.name));
  Label1 = new QLabel(QStringLiteral("Size"), this);
  Label1->setGeometry(16, 56, 60, 21);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(80, 56, 121, 21);
  Edit1->setMaxLength(kSizeMaxLength);
  AcceptDigitsOnly(Edit1);
  Label3 = new QLabel(QStringLiteral("byte(s)"), this);
  Label3->setGeometry(216, 56, 60, 21);
  BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
  BitBtn1->setGeometry(304, 16, 75, 25);
  BitBtn1->setAutoDefault(false);

  FormCreate();

  for (QWidget* control : std::initializer_list<QWidget*>{ComboBox1, Edit1, BitBtn1}) {
    control->installEventFilter(this);
  }
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1Change(index); });
  // The button closes the dialog even when its handler fails.
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    (void)BitBtn1Click();
    accept();
  });

  CentreOnDesktop(this);
}

void TForm3::FormCreate() {
  logic_.ShowCurrentColumn();
  ComboBox1->setCurrentIndex(logic_.TypeItem);
  ShowSize(logic_.SizeText.size() == 1);
}

void TForm3::ShowSize(bool selectAll) {
  const QString text = CellTextToQString(logic_.SizeText);
  if (Edit1->text() != text) Edit1->setText(text);  // runs Edit1Change, which finds it in range
  if (selectAll) Edit1->selectAll();
}

void TForm3::Edit1Change() {
  logic_.SizeText = QStringToCellText(Edit1->text());
  bool selectAll = false;
  if (RunGuarded(this, [&] { selectAll = logic_.SizeTextChanged(); })) ShowSize(selectAll);
}

void TForm3::ComboBox1Change(int index) {
  logic_.TypeItem = index;
  logic_.SizeText = QStringToCellText(Edit1->text());
  bool selectAll = false;
  if (RunGuarded(this, [&] { selectAll = logic_.TypeChanged(); })) ShowSize(selectAll);
}

void TForm3::Edit1Click() {
  if (Edit1->text().size() == 1) Edit1->selectAll();
}

bool TForm3::BitBtn1Click() {
  logic_.TypeItem = ComboBox1->currentIndex();
  logic_.SizeText = QStringToCellText(Edit1->text());
  return RunGuarded(this, [this] { (void)logic_.Apply(); });
}

bool TForm3::FormKeyDown(const QKeyEvent& key) {
  return HandleDialogKey(*this, key, [this] { return BitBtn1Click(); });
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::MouseButtonRelease) {
    const bool handled = QDialog::eventFilter(watched, event);
    Edit1Click();
    return handled;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (FormKeyDown(key)) return true;
  if (watched == Edit1 && IsTypedNonDigit(key)) return true;
  return QDialog::eventFilter(watched, event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(*event)) QDialog::keyPressEvent(event);
}

}  // namespace recedit
