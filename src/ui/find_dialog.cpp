/*
 * Builds the window for searching and replacing, and passes what the user enters to a
 * FindDialogLogic. One flag chooses at construction which of the two forms is built, and the
 * controls of the other form stay null. The search buttons go through Run, which copies the boxes
 * into the logic before it calls the wanted method, so the logic sees no edits until a button is
 * pressed. The window is shown through Open and hidden through reject, and the same object can be
 * opened again.
 */
#include "find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "error_box.h"
#include "text_codec.h"

namespace recedit {

namespace {

QPushButton* AddButton(QVBoxLayout* column, const QString& text, const char* name) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(name));
  // Qt makes the push buttons of a dialog auto-default, so a focused one would take Return;
  // turning that off leaves Return to the button set as default.
  button->setAutoDefault(false);
  column->addWidget(button);
  return button;
}

QCheckBox* AddOption(QVBoxLayout* column, const QString& text, const char* name) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  column->addWidget(box);
  return box;
}

}  // namespace

FindDialog::FindDialog(FindDialogLogic logic, bool replace, QWidget* focusOnClose, QWidget* parent)
    : QDialog(parent), logic_(std::move(logic)), focusOnClose_(focusOnClose) {
  setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
  setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  setModal(false);

  auto* texts = new QFormLayout;
  FindEdit = new QLineEdit;
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  auto* findLabel = new QLabel(QStringLiteral("Find &what"));
  findLabel->setBuddy(FindEdit);
  texts->addRow(findLabel, FindEdit);
  if (replace) {
    ReplaceEdit = new QLineEdit;
    ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
    auto* replaceLabel = new QLabel(QStringLiteral("Replace wit&h"));
    replaceLabel->setBuddy(ReplaceEdit);
    texts->addRow(replaceLabel, ReplaceEdit);
  }
  auto* options = new QVBoxLayout;
  MatchCase1 = AddOption(options, QStringLiteral("Match &case"), "MatchCase1");
  WholeCell1 = AddOption(options, QStringLiteral("&Whole cell"), "WholeCell1");
  RegularExpression1 =
      AddOption(options, QStringLiteral("Regular e&xpression"), "RegularExpression1");
  SelectedColumns1 =
      AddOption(options, QStringLiteral("&Selected columns only"), "SelectedColumns1");
  auto* left = new QVBoxLayout;
  left->addLayout(texts);
  left->addLayout(options);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  FindNext1 = AddButton(buttons, QStringLiteral("Find &next"), "FindNext1");
  FindNext1->setDefault(true);
  connect(FindNext1, &QPushButton::clicked, this, [this] { Run(&FindDialogLogic::FindNext); });
  if (replace) {
    Replace1 = AddButton(buttons, QStringLiteral("&Replace"), "Replace1");
    connect(Replace1, &QPushButton::clicked, this, [this] { Run(&FindDialogLogic::ReplaceAndFindNext); });
    ReplaceAll1 = AddButton(buttons, QStringLiteral("Replace &all"), "ReplaceAll1");
    connect(ReplaceAll1, &QPushButton::clicked, this,
            [this] { Run(&FindDialogLogic::ReplaceAll); });
  } else {
    FindPrevious1 = AddButton(buttons, QStringLiteral("Find &previous"), "FindPrevious1");
    connect(FindPrevious1, &QPushButton::clicked, this,
            [this] { Run(&FindDialogLogic::FindPrevious); });
  }
  Close1 = AddButton(buttons, QStringLiteral("Close"), "Close1");
  connect(Close1, &QPushButton::clicked, this, &FindDialog::reject);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
}

void FindDialog::Open() {
  // FormShow runs on every call, even when the dialog is already on screen; raise and
  // activateWindow then bring the window forward, which show alone does not do for a visible one.
  logic_.FormShow();
  show();
  raise();
  activateWindow();
  FindEdit->setFocus(Qt::ShortcutFocusReason);
  FindEdit->selectAll();
}

// Escape, the Close button and the window's close box all end here. With no widget to return to,
// the dialog is just hidden.
void FindDialog::reject() {
  QDialog::reject();
  if (!focusOnClose_) return;
  focusOnClose_->activateWindow();
  focusOnClose_->setFocus();
}

void FindDialog::Run(void (FindDialogLogic::*click)()) {
  bool lossy = false;
  logic_.findText = QStringToCellText(FindEdit->text(), &lossy);
  // A text no cell can hold is kept as typed, for the message that says so.
  logic_.findTextOutsideLatin1 = lossy;
  // findText then holds UTF-8 instead of cell bytes, and findTextOutsideLatin1 marks the
  // difference: a typed euro sign gives the three bytes E2 82 AC with the flag set.
  if (lossy) logic_.findText = FindEdit->text().toUtf8().toStdString();
  // A replacement outside Latin-1 cannot go into a cell; it becomes '?' as pasted text does.
  if (ReplaceEdit) logic_.replaceText = QStringToCellText(ReplaceEdit->text());
  logic_.matchCase = MatchCase1->isChecked();
  logic_.wholeCell = WholeCell1->isChecked();
  logic_.regularExpression = RegularExpression1->isChecked();
  logic_.selectedColumnsOnly = SelectedColumns1->isChecked();
  // An exception from the logic is shown over this dialog, which stays open for another try.
  RunGuarded(this, [&] { (logic_.*click)(); });
}

}  // namespace recedit
