/*
 * Builds the About box and supplies what it shows: the program's icon and the version text of the
 * running executable. The constructor places the controls, has FormCreate fill the text box and
 * then installs the dialog as event filter on the text box and the button. Escape therefore ends
 * in reject whether a control or the dialog itself gets the key. RunningVersionInfo hands out one
 * object for the whole process, made at the first call.
 */
#include "about_dialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "dialog_support.h"
#include "text_codec.h"

// The resources are linked from a static library, which keeps them only when referenced.
static void InitProgramResources() { Q_INIT_RESOURCE(resources); }

namespace recedit {

namespace {

// The box shows one line per line of the text.
QString Lines(const std::string& text) {
  QString lines = MessageToQString(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return lines;
}

}  // namespace

TForm5::TForm5(VersionInfo& versions, QWidget* parent) : QDialog(parent), versions_(versions) {
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(394, 195);

  Image1 = new QLabel(this);
  Image1->setGeometry(16, 16, 32, 32);
  Image1->setPixmap(ProgramIcon());
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(64, 16, 225, 161);
  Memo1->setReadOnly(true);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  QPalette palette = Memo1->palette();
  // The button colour as background sets the read-only text apart from a box one can type in.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  Memo1->setPalette(palette);
  BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
  BitBtn1->setGeometry(304, 16, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn1->setFocus();
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  FormCreate();

  for (QWidget* control : std::initializer_list<QWidget*>{Memo1, BitBtn1}) {
    control->installEventFilter(this);
  }
  CentreOnDesktop(this);
}

void TForm5::FormCreate() {
  try {
    // If AboutText throws EVerError, the handler puts the error's text in the same place, so the
    // box still opens. Exceptions of other types leave the constructor.
    Memo1->setPlainText(Lines(versions_.AboutText()));
  } catch (const EVerError& error) {
    Memo1->setPlainText(Lines(VersionErrorText(error)));
  }
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  // Only key() is compared, so Shift+Escape closes the box too, which QDialog's own handling would
  // not do. Returning true keeps the key from the control.
  if (event->type() == QEvent::KeyPress &&
      static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm5::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

VersionInfo& RunningVersionInfo() {
  // The path comes from the application object, which must exist before the first call.
  static VersionInfo versions(
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  return versions;
}

QPixmap ProgramIcon() {
  // Has to come before the pixmap is loaded: an unregistered resource path gives a null pixmap.
  InitProgramResources();
  return QPixmap(QStringLiteral(":/recedit.png"));
}

}  // namespace recedit
