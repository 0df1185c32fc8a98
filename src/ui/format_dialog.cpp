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
#include <QScreen>
#include <QVBoxLayout>

#include "format_dialog_logic.h"

namespace recedit {

namespace {

[[nodiscard]] QString Latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

[[nodiscard]] std::string Bytes(const QString& text) {
  const QByteArray latin1 = text.toLatin1();
  return {latin1.constData(), static_cast<std::size_t>(latin1.size())};
}

// A typed character, as opposed to a key that only moves, edits or leaves the box.
[[nodiscard]] bool IsTypedCharacter(const QKeyEvent& key) {
  if (key.text().isEmpty()) return false;
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const char16_t c = key.text().at(0).unicode();
  return c >= 0x20 && c != 0x7f;
}

}  // namespace

TForm4::TForm4(MainForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(QStringLiteral("File format"));

  Label1 = new QLabel(QStringLiteral("ID"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setMaxLength(kFormatIdMaxLength);
  // The ID is kept as Latin-1 bytes up to a zero byte.
  Edit1->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[\\x{1}-\\x{ff}]*")), Edit1));

  Label2 = new QLabel(QStringLiteral("Version"), this);
  Edit2 = new QLineEdit(this);
  Label3 = new QLabel(QStringLiteral("."), this);
  Edit3 = new QLineEdit(this);
  Label4 = new QLabel(QStringLiteral("(2 bytes)"), this);
  const int versionWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
  for (QLineEdit* box : {Edit2, Edit3}) {
    box->setMaxLength(kVersionBoxMaxLength);
    box->setFixedWidth(versionWidth);
    // Pasted text that is not all digits is refused as a whole, so the box holds a number.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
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

  FormCreate();

  for (QWidget* control : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, CheckBox1, CheckBox2,
                                                          CheckBox3, BitBtn1}) {
    control->installEventFilter(this);
  }
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(Edit2); });
  connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit2Change(Edit3); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    BitBtn1Click();
    accept();
  });

  setFixedSize(QSize(394, 195).expandedTo(sizeHint()));
  // Centred on the desktop rather than on the main window; moving it keeps Qt from re-centring.
  if (QScreen* desktop = screen()) move(desktop->availableGeometry().center() - rect().center());
}

void TForm4::FormCreate() {
  const FormatDialogFields fields = FormatDialogFieldsOf(form_.RecordFormat);
  Edit1->setText(Latin1(fields.ID));
  Edit2->setText(Latin1(fields.VersionMajor));
  Edit3->setText(Latin1(fields.VersionMinor));
  CheckBox1->setChecked(fields.HasHeaderLength);
  CheckBox2->setChecked(fields.HasFieldTable);
  CheckBox3->setChecked(fields.HasRecordCount);
}

void TForm4::Edit2Change(QLineEdit* box) {
  const std::string text = Bytes(box->text());
  const std::string wanted = VersionBoxText(text);
  if (wanted != text) box->setText(Latin1(wanted));
}

void TForm4::BitBtn1Click() {
  FormatDialogFields fields;
  fields.ID = Bytes(Edit1->text());
  fields.VersionMajor = Bytes(Edit2->text());
  fields.VersionMinor = Bytes(Edit3->text());
  fields.HasHeaderLength = CheckBox1->isChecked();
  fields.HasFieldTable = CheckBox2->isChecked();
  fields.HasRecordCount = CheckBox3->isChecked();
  StoreFormatDialog(form_, fields);
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  switch (key.key()) {
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      BitBtn1Click();
      accept();
      return true;
    default:
      break;
  }
  if ((watched == Edit2 || watched == Edit3) && IsTypedCharacter(key)) {
    for (const QChar typed : key.text()) {
      char c = typed.unicode() <= 0xff ? static_cast<char>(typed.unicode()) : '\0';
      VersionBoxKeyPress(c);
      if (c == '\0') return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace recedit
