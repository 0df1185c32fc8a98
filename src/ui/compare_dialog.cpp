/*
 * Lets the user start a comparison and adds the menu items that work on it. CompareDialog only
 * collects how records are matched; its accept closes the dialog and passes the choice to
 * ComparisonCommands, which asks for the file. AddCompareItems puts one item in the File menu and
 * a group in the Edit menu, each running its command through RunGuarded so that errors appear in a
 * box over the main window. The comparison itself is kept in ComparisonCommands, whose comparison
 * member decides whether the Edit items are enabled.
 */
#include "compare_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "dialog_support.h"
#include "error_box.h"
#include "main_window.h"

namespace recedit {

CompareDialog::CompareDialog(const Document& document, const GridModel& grid,
                             ComparisonCommands& compare, QWidget* parent)
    : QDialog(parent), compare_(compare) {
  setObjectName(QStringLiteral("CompareDialog"));
  setWindowTitle(QStringLiteral("Compare with"));

  PositionButton = new QRadioButton(QStringLiteral("&position"));
  PositionButton->setObjectName(QStringLiteral("PositionButton"));
  KeyButton = new QRadioButton(QStringLiteral("&key column"));
  KeyButton->setObjectName(QStringLiteral("KeyButton"));
  KeyColumn = new QSpinBox;
  KeyColumn->setObjectName(QStringLiteral("KeyColumn"));
  // A document without fields still gets the range 1 to 1, as the maximum must not fall below the
  // minimum.
  KeyColumn->setRange(1, std::max<int>(1, static_cast<int>(document.Fields().size())));
  // Starts at the grid's current column: column 3 gives 3, and column 0 is raised to 1. The spin
  // box itself holds the value to its range.
  KeyColumn->setValue(std::max(grid.Col(), 1));
  connect(KeyButton, &QRadioButton::toggled, KeyColumn, &QSpinBox::setEnabled);
  PositionButton->setChecked(true);
  // Checking PositionButton does not toggle KeyButton, which was never checked, so the connection
  // above has not disabled the box yet.
  KeyColumn->setEnabled(false);

  auto* choices = new QHBoxLayout;
  choices->addWidget(new QLabel(QStringLiteral("Match records by:")));
  choices->addWidget(PositionButton);
  choices->addWidget(KeyButton);
  choices->addWidget(KeyColumn);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &CompareDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CompareDialog::reject);

  // The layout makes the dialog the parent of the controls created without one. With a common
  // parent the two radio buttons also exclude each other.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(buttons);
  CentreOnDesktop(this);
}

void CompareDialog::accept() {
  RecordMatching matching;
  // Columns count from 1 on screen and fields from 0, so column 1 becomes field 0. When matching
  // by position keyField keeps its default.
  if (KeyButton->isChecked()) matching.keyField = static_cast<std::size_t>(KeyColumn->value() - 1);
  // Closes the dialog first, so that it is gone when the file is asked for; the error box
  // therefore belongs to the parent window. The dialog object still exists here, because exec has
  // not returned yet.
  QDialog::accept();
  RunGuarded(parentWidget(), [&] { compare_.CompareWithChosenFile(matching); });
}

namespace {

// Makes a menu item whose action belongs to the menu. run is stored inside the connection, and
// with window as context the connection ends when the window is destroyed.
QAction* AddItem(TForm1& window, QMenu* menu, const char* name, const char* caption,
                 const QKeySequence& shortcut, std::function<void()> run) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  QObject::connect(action, &QAction::triggered, &window,
                   [&window, run = std::move(run)] { RunGuarded(&window, run); });
  return action;
}

}  // namespace

void AddCompareItems(TForm1& window) {
  // core and compare are references, so the lambdas below refer to the window's own objects and
  // stay valid after this function returns.
  EditorWindow& core = window.core();
  ComparisonCommands& compare = core.Compare();
  // The menus are found by object name, so File1 and Edit1 have to be in the menu bar before this
  // function is called.
  auto* file = window.menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
  AddItem(window, file, "CompareWith1", "Co&mpare with...", {}, [&window, &core] {
    // A new dialog for each use picks up the current column and the document's current number of
    // fields.
    const auto dialog =
        std::make_unique<CompareDialog>(core.Content(), core.Grid(), core.Compare(), &window);
    dialog->exec();
  });

  auto* edit = window.menuBar()->findChild<QMenu*>(QStringLiteral("Edit1"));
  edit->addSeparator()->setObjectName(QStringLiteral("N4"));
  // The elements of a braced list are evaluated from left to right, so the items appear in the
  // menu in this order.
  const std::vector<QAction*> items = {
      AddItem(window, edit, "NextDifference1", "&Next difference", QKeySequence(Qt::Key_F7),
              [&compare] { compare.MoveToDifference(SearchDirection::Forward); }),
      AddItem(window, edit, "PreviousDifference1", "Pre&vious difference",
              QKeySequence(Qt::SHIFT | Qt::Key_F7),
              [&compare] { compare.MoveToDifference(SearchDirection::Backward); }),
      AddItem(window, edit, "TakeOther1", "Take &other value",
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
              [&compare] { compare.TakeOtherValue(); }),
      AddItem(window, edit, "InsertOther1", "&Insert records only there", {},
              [&compare] { compare.InsertOtherRecords(); }),
      AddItem(window, edit, "StopComparing1", "&Stop comparing", {},
              [&compare] { compare.StopComparing(); })};
  // Enabled in the open menu while comparing; a closed menu keeps every item enabled, so that
  // their keys reach the handlers, which beep when there is nothing to do.
  QObject::connect(edit, &QMenu::aboutToShow, &window, [&compare, items] {
    for (QAction* item : items) item->setEnabled(compare.comparison.has_value());
  });
}

}  // namespace recedit
