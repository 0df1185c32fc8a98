/*
 * Lets the user edit the ID, the version and the optional header parts of the file format held in
 * a FormatSettings. The constructor builds the controls, fills them through FormCreate, and only
 * then connects the version boxes and hands the keys to FixedDialog. Confirming calls Apply, which
 * gathers the controls into a FormatDialogFields and passes it to StoreFormatDialog. The settings
 * are held by reference, so they must outlive the dialog.
 */
#include "format_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "dialog_support.h"
#include "format_dialog_logic.h"
#include "text_codec.h"

namespace recedit {

TForm4::TForm4(FormatSettings& settings, QWidget* parent)
    : FixedDialog(QStringLiteral("File format"), parent), settings_(settings) {
  Label1 = new QLabel(QStringLiteral("ID"), this);
  Edit1 = new QLineEdit(this);
  // An accepted character is one Latin-1 byte, so this limit in characters is one in bytes too.
  Edit1->setMaxLength(kFormatIdMaxLength);
  // The ID is kept as Latin-1 bytes up to a zero byte.
  Edit1->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[\\x{1}-\\x{ff}]*")), Edit1));

  Label2 = new QLabel(QStringLiteral("Version"), this);
  Edit2 = new QLineEdit(this);
  Label3 = new QLabel(QStringLiteral("."), this);
  Edit3 = new QLineEdit(this);
  Label4 = new QLabel(QStringLiteral("(2 bytes)"), this);
  // Five digits are measured in the dialog's own font, so the boxes still fit them when the font
  // is larger.
  const int versionWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
  for (QLineEdit* box : {Edit2, Edit3}) {
    box->setMaxLength(kVersionBoxMaxLength);
    box->setFixedWidth(versionWidth);
    // Pasted text that is not all digits is refused as a whole, so the box holds a number.
    AcceptDigitsOnly(box);
  }

  CheckBox1 = new QCheckBox(QStringLiteral("Header &length without ID && Version (2 bytes)"), this);
  CheckBox2 = new QCheckBox(
      QStringLiteral("Fields count  (2 bytes) + field lengths && &types (2+2 bytes...)"), this);
  CheckBox3 = new QCheckBox(QStringLiteral("&Records count (2 bytes)"), this);
  BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
  BitBtn1->setDefault(true);

  auto* idRow = new QHBoxLayout;
  idRow->addWidget(Edit1, 1);
  auto* versionRow = new QHBoxLayout;
  versionRow->addWidget(Edit2);
  versionRow->addWidget(Label3);
  versionRow->addWidget(Edit3);
  versionRow->addWidget(Label4);
  versionRow->addStretch(1);
  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addLayout(idRow, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addLayout(versionRow, 1, 1);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(CheckBox1);
  layout->addWidget(CheckBox2);
  layout->addWidget(CheckBox3);
  layout->addStretch(1);
  layout->addLayout(buttonRow);

  // The controls are filled before the connections below exist, so the initial texts do not run
  // Edit2Change.
  FormCreate();

  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(Edit2); });
  connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit2Change(Edit3); });
  // At least 394 by 195 pixels, and larger in a dimension where the layout needs more.
  setFixedSize(QSize(394, 195).expandedTo(sizeHint()));
  WireControls(BitBtn1, {Edit1, Edit2, Edit3, CheckBox1, CheckBox2, CheckBox3, BitBtn1});
}

void TForm4::FormCreate() {
  const FormatDialogFields fields = FormatDialogFieldsOf(settings_.format);
  Edit1->setText(CellTextToQString(fields.id));
  Edit2->setText(CellTextToQString(fields.versionMajor));
  Edit3->setText(CellTextToQString(fields.versionMinor));
  CheckBox1->setChecked(fields.hasHeaderLength);
  CheckBox2->setChecked(fields.hasFieldTable);
  CheckBox3->setChecked(fields.hasRecordCount);
}

// VersionBoxText decides what the box should hold. Calling setText emits textChanged and so enters
// this method again; writing only when the text differs ends that recursion, provided
// VersionBoxText leaves its own result unchanged.
void TForm4::Edit2Change(QLineEdit* box) {
  const std::string text = QStringToCellText(box->text());
  const std::string wanted = VersionBoxText(text);
  if (wanted != text) box->setText(CellTextToQString(wanted));
}

void TForm4::BitBtn1Click() {
  FormatDialogFields fields;
  fields.id = QStringToCellText(Edit1->text());
  fields.versionMajor = QStringToCellText(Edit2->text());
  fields.versionMinor = QStringToCellText(Edit3->text());
  fields.hasHeaderLength = CheckBox1->isChecked();
  fields.hasFieldTable = CheckBox2->isChecked();
  fields.hasRecordCount = CheckBox3->isChecked();
  StoreFormatDialog(settings_, fields);
}

// Reports success in every case, so Enter closes the dialog just as the button does.
bool TForm4::Apply() {
  BitBtn1Click();
  return true;
}

bool TForm4::SwallowsKey(const QObject* control, const QKeyEvent& key) {
  if ((control != Edit2 && control != Edit3) || !IsTypedCharacter(key)) return false;
  for (const QChar typed : key.text()) {
    // One refused character swallows the whole key. The range test must come before the cast:
    // U+0131 cut to eight bits is 0x31, the digit 1, and would pass for it.
    if (typed.unicode() > 0xff || !VersionBoxTakes(static_cast<char>(typed.unicode()))) return true;
  }
  return false;
}

}  // namespace recedit
