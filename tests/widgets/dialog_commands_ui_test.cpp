/*
 * Runs window commands that open a modal dialog and checks its title, that Escape leaves the
 * document alone and that Enter applies the input. A command returns only after its dialog has
 * closed, so a ModalAnswerer must exist before the call and its callback works on the dialog from
 * inside. The expectations then read the model or what the answerer has seen.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "about_dialog.h"
#include "column_type_dialog.h"
#include "table_size_dialog.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

using DialogCommandsUiTest = WindowTest;

TEST_F(DialogCommandsUiTest, EachCommandShowsItsDialogAndEscapeAppliesNothing) {
  Show();
  struct Case {
    void (TForm1::*command)();
    QString title;
  };
  for (const Case& c : {Case{&TForm1::Size1Click, QStringLiteral("Table size")},
                        Case{&TForm1::Size2Click, QStringLiteral("Column type")},
                        Case{&TForm1::About2Click, QStringLiteral("About")}}) {
    // Built anew in each round, so seen holds the dialogs of this command alone.
    ModalAnswerer answerer([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    (window.get()->*c.command)();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, c.title);
  }
  EXPECT_EQ(model().ColCount(), 6);
  EXPECT_EQ(core().Content().Fields()[0], (FieldDesc{32, FieldType::Asciiz}));
}

TEST_F(DialogCommandsUiTest, TableSizeAppliesWithEnter) {
  Show();
  ModalAnswerer answerer([](QWidget* w) {
    auto* dialog = qobject_cast<TForm2*>(w);
    // A different dialog is closed so the command can return and the expectations below fail.
    if (!dialog) {
      w->close();
      return;
    }
    dialog->Edit1->setText(QStringLiteral("7"));
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
  });
  window->Size1Click();
  // Seven fields plus the header column give 8; the five records plus the header row stay at 6.
  EXPECT_EQ(model().ColCount(), 8);
  EXPECT_EQ(model().RowCount(), 6);
}

TEST_F(DialogCommandsUiTest, AboutShowsTheProgramsOwnVersionText) {
  Show();
  QString text;
  ModalAnswerer answerer([&text](QWidget* w) {
    if (auto* dialog = qobject_cast<TForm5*>(w)) text = dialog->Memo1->toPlainText();
    w->close();
  });
  window->About2Click();
  EXPECT_TRUE(text.startsWith(QStringLiteral("The recedit developers\n\nBinary record editor\n")))
      << text.toStdString();
}

}  // namespace
}  // namespace recedit::testing
