/*
 * Connects the controls of the column type dialog to its logic object, which holds the chosen type
 * and the size text. On a change the handler copies the control's state into logic_, lets the
 * logic react, and shows the resulting size through ShowSize. Calls into the logic that may fail
 * run in RunGuarded, which shows the error and returns false. Nothing is converted until
 * BitBtn1Click calls the logic's Apply.
 */
#include "column_type_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_support.h"
#include "error_box.h"
#include "field_codec.h"
#include "text_codec.h"

namespace recedit {

namespace {

// Five digits, so a typed size is at most 99999.
constexpr int kSizeMaxLength = 5;

}  // namespace

TForm3::TForm3(ColumnTypeDialog logic, QWidget* parent)
    : FixedDialog(QStringLiteral("Column type"), parent), logic_(std::move(logic)) {
  setFixedSize(394, 95);

  Label2 = new QLabel(QStringLiteral("Type"), this);
  Label2->setGeometry(16, 16, 60, 21);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setGeometry(80, 16, 210, 21);
  // The items stand in the order of Codecs(), and typeItem is an index into this same list.
  for (const FieldCodec* codec : Codecs()) ComboBox1->addItem(CellTextToQString(codec->Name()));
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

  // Runs before the connections below, so filling the controls does not call the change handlers.
  FormCreate();

  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // activated reports only a choice by the user, not an index set by the program.
  connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1Change(index); });
  WireControls(BitBtn1, {ComboBox1, Edit1, BitBtn1});
}

void TForm3::FormCreate() {
  logic_.ShowCurrentColumn();
  ComboBox1->setCurrentIndex(logic_.typeItem);
  ShowSize(logic_.sizeText.size() == 1);
}

void TForm3::ShowSize(bool selectAll) {
  const QString text = CellTextToQString(logic_.sizeText);
  // The comparison ends the round trip: setText calls Edit1Change, which comes back here with
  // equal text. It also spares the caret, which setText would move to the end, while the user
  // types in the middle.
  if (Edit1->text() != text) Edit1->setText(text);  // runs Edit1Change, which finds it in range
  if (selectAll) Edit1->selectAll();
}

void TForm3::Edit1Change() {
  logic_.sizeText = QStringToCellText(Edit1->text());
  bool selectAll = false;
  // After an error the size box is left as it is.
  if (RunGuarded(this, [&] { selectAll = logic_.SizeTextChanged(); })) ShowSize(selectAll);
}

void TForm3::ComboBox1Change(int index) {
  logic_.typeItem = index;
  logic_.sizeText = QStringToCellText(Edit1->text());
  bool selectAll = false;
  if (RunGuarded(this, [&] { selectAll = logic_.TypeChanged(); })) ShowSize(selectAll);
}

void TForm3::Edit1Click() {
  if (Edit1->text().size() == 1) Edit1->selectAll();
}

bool TForm3::BitBtn1Click() {
  // Both controls are read again, so Apply works on what is on screen even if the last change
  // ended in an error.
  logic_.typeItem = ComboBox1->currentIndex();
  logic_.sizeText = QStringToCellText(Edit1->text());
  return RunGuarded(this, [this] { (void)logic_.Apply(); });
}

bool TForm3::SwallowsKey(const QObject* control, const QKeyEvent& key) {
  // Digits pass, and so do Backspace and Ctrl+V, which IsTypedNonDigit does not count as typed
  // characters.
  return control == Edit1 && IsTypedNonDigit(key);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::MouseButtonRelease) {
    // The mouse press has already placed the caret by the time the release arrives, so the
    // selection made here is not undone by it.
    const bool handled = FixedDialog::eventFilter(watched, event);
    Edit1Click();
    return handled;
  }
  return FixedDialog::eventFilter(watched, event);
}

}  // namespace recedit
