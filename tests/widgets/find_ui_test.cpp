/*
 * Drives find, replace and go to record through the window, and reads the outcome from the current
 * cell, the status panels and the message boxes. Find and replace stay open beside the grid, so
 * the tests wait until their dialog is the active window before they type. Go to record is modal,
 * so a ModalAnswerer has to be in place before its command runs. SetUp plants the two matches on
 * which the expected positions of the searches rest.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "find_dialog.h"
#include "go_to_dialog.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

// The default table of 5 fields and 5 records, with "apple" in two of its cells.
class FindUiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Cells are given as column, then row. From {1,1} a search row by row meets {3,2} before
    // {2,4}; going column by column it would meet them the other way round, so the tests tell the
    // two orders apart.
    SetCellText(WritableDocument(core()), 3, 2, "apple");
    SetCellText(WritableDocument(core()), 2, 4, "Apple pie");
    Show();
  }

  [[nodiscard]] GridCell Current() { return {model().Col(), model().Row()}; }
  [[nodiscard]] QString Status(int panel) { return window->statusPanel(panel)->text(); }
  [[nodiscard]] FindDialog* Dialog(const QString& name) {
    return window->findChild<FindDialog*>(name);
  }
  // Waits for a dialog that stays open beside the grid to be the active window.
  FindDialog* WaitForDialog(const QString& name) {
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. Callers therefore
    // check the result for null themselves. The dialog is looked up again on each poll, as it may
    // not exist at the first one.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      FindDialog* d = Dialog(name);
      return d && d->isVisible() && QApplication::activeWindow() == d;
    }));
    return Dialog(name);
  }
};

TEST_F(FindUiTest, CtrlFOpensFindBesideTheGridAndReturnFindsTheNextCell) {
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  FindDialog* find = WaitForDialog(QStringLiteral("FindDialog"));
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->windowTitle(), QStringLiteral("Find"));
  EXPECT_FALSE(find->isModal());
  EXPECT_EQ(QApplication::focusWidget(), find->FindEdit);
  EXPECT_EQ(find->FindPrevious1->text(), QStringLiteral("Find &previous"));
  EXPECT_EQ(find->MatchCase1->text(), QStringLiteral("Match &case"));
  EXPECT_FALSE(find->MatchCase1->isChecked());

  QTest::keyClicks(find->FindEdit, QStringLiteral("apple"));
  QTest::keyClick(find->FindEdit, Qt::Key_Return);
  EXPECT_EQ(Current(), (GridCell{3, 2}));
  EXPECT_TRUE(find->isVisible());
  // The panel counts from 0 where the grid counts from 1: column 3, row 2 reads 2:1.
  EXPECT_EQ(Status(1), QStringLiteral("2:1 ASCIIZ string 32 byte(s)"));
  QTest::keyClick(find->FindEdit, Qt::Key_Return);
  EXPECT_EQ(Current(), (GridCell{2, 4}));
  // {2,4} holds the last match, so this search passes the end of the table and comes back to the
  // first one.
  QTest::keyClick(find->FindEdit, Qt::Key_Return);
  EXPECT_EQ(Current(), (GridCell{3, 2}));
  EXPECT_EQ(Status(0), QStringLiteral("Search wrapped"));

  // Without the box, APPLE would match both cells; with it, neither spelling fits.
  find->MatchCase1->setChecked(true);
  find->FindEdit->setText(QStringLiteral("APPLE"));
  QTest::keyClick(find->FindEdit, Qt::Key_Return);
  EXPECT_EQ(Status(0), QStringLiteral("Not found: APPLE"));

  QTest::keyClick(find->FindEdit, Qt::Key_Escape);
  EXPECT_FALSE(find->isVisible());
  // The focus may come back only after further events, so this waits for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &grid(); }));
}

TEST_F(FindUiTest, OpeningAgainSelectsTheText) {
  window->Find1Click();
  FindDialog* find = WaitForDialog(QStringLiteral("FindDialog"));
  ASSERT_NE(find, nullptr);
  find->FindEdit->setText(QStringLiteral("apple"));
  // With the selection removed here, the one checked at the end can come only from opening the
  // dialog again.
  find->FindEdit->deselect();
  find->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &grid(); }));
  window->Find1Click();
  // The second command shows the same dialog object, which is why its text is still there.
  ASSERT_EQ(WaitForDialog(QStringLiteral("FindDialog")), find);
  EXPECT_EQ(find->FindEdit->selectedText(), QStringLiteral("apple"));
}

TEST_F(FindUiTest, TextOutsideLatin1SaysSo) {
  window->Find1Click();
  FindDialog* find = WaitForDialog(QStringLiteral("FindDialog"));
  ASSERT_NE(find, nullptr);
  // U+20AC lies above U+00FF, the end of Latin-1. The search moves nothing, and the status text
  // gives the reason along with the usual message.
  find->FindEdit->setText(QStringLiteral("apple \u20AC"));
  find->FindNext1->click();
  EXPECT_EQ(Current(), (GridCell{1, 1}));
  EXPECT_EQ(Status(0),
            QStringLiteral("Not found: apple \u20AC (it has characters that no cell can hold)"));
}

TEST_F(FindUiTest, F3WithoutASearchOpensFindThenRepeatsBothWays) {
  QTest::keyClick(&grid(), Qt::Key_F3);
  FindDialog* find = WaitForDialog(QStringLiteral("FindDialog"));
  ASSERT_NE(find, nullptr);
  find->FindEdit->setText(QStringLiteral("apple"));
  find->FindNext1->click();
  EXPECT_EQ(Current(), (GridCell{3, 2}));
  find->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &grid(); }));

  QTest::keyClick(&grid(), Qt::Key_F3);
  EXPECT_EQ(Current(), (GridCell{2, 4}));
  // Backwards from {2,4} leads to {3,2}. The next step back passes the start of the table and
  // wraps to {2,4}.
  QTest::keyClick(&grid(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Current(), (GridCell{3, 2}));
  QTest::keyClick(&grid(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Current(), (GridCell{2, 4}));
  EXPECT_EQ(Status(0), QStringLiteral("Search wrapped"));
  EXPECT_FALSE(find->isVisible());
}

TEST_F(FindUiTest, CtrlHReplacesAllAsOneStepAndSaysHowMany) {
  QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
  FindDialog* replace = WaitForDialog(QStringLiteral("ReplaceDialog"));
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->windowTitle(), QStringLiteral("Replace"));
  EXPECT_EQ(QApplication::focusWidget(), replace->FindEdit);
  EXPECT_EQ(replace->ReplaceAll1->text(), QStringLiteral("Replace &all"));
  EXPECT_EQ(replace->Replace1->text(), QStringLiteral("&Replace"));
  EXPECT_TRUE(replace->FindNext1->isDefault());

  replace->FindEdit->setText(QStringLiteral("apple"));
  replace->ReplaceEdit->setText(QStringLiteral("pear"));
  ModalAnswerer answerer;
  replace->ReplaceAll1->click();
  ASSERT_EQ(answerer.seen.size(), 1U);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Replace"));
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Replaced 2 cells."));
  // Only the matched part is replaced, so " pie" stays. The capital A matched because Match case
  // is off.
  EXPECT_EQ(core().Content().Cell(2, 4), "pear pie");
  EXPECT_EQ(UndoItemText(core().Content()), "&Undo replace");
}

TEST_F(FindUiTest, InvalidExpressionShowsAnErrorBox) {
  window->Replace1Click();
  FindDialog* replace = WaitForDialog(QStringLiteral("ReplaceDialog"));
  ASSERT_NE(replace, nullptr);
  replace->RegularExpression1->setChecked(true);
  // The open parenthesis is never closed, so the expression cannot be compiled and no cell may
  // change.
  replace->FindEdit->setText(QStringLiteral("(apple"));
  ModalAnswerer answerer;
  replace->ReplaceAll1->click();
  ASSERT_EQ(answerer.seen.size(), 1U);
  EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(answerer.seen[0].text.contains(QStringLiteral("missing )")));
  EXPECT_EQ(core().Content().Cell(3, 2), "apple");
}

TEST_F(FindUiTest, CtrlGGoesToARecordInTheCurrentColumn) {
  model().SetCol(4);
  QString title;
  ModalAnswerer answerer([&title](QWidget* w) {
    title = w->windowTitle();
    auto* dialog = qobject_cast<GoToDialog*>(w);
    if (!dialog) {
      w->close();
      return;
    }
    // The letter does not count, which leaves record 3. Records are numbered from 0 and row 0 is
    // the header, so record 3 is on row 4; the column stays at 4.
    QTest::keyClicks(dialog->Edit1, QStringLiteral("x3"));
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
  });
  QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(title, QStringLiteral("Go to record"));
  EXPECT_EQ(Current(), (GridCell{4, 4}));
}

TEST_F(FindUiTest, GoToBeyondTheLastRecordAndEscape) {
  ModalAnswerer answerer([](QWidget* w) {
    auto* dialog = qobject_cast<GoToDialog*>(w);
    if (!dialog) {
      w->close();
      return;
    }
    // Thirty digits fit no 64-bit integer. The number must still lead to the last record, on row
    // 5, and not wrap round to some other row.
    dialog->Edit1->setText(QStringLiteral("123456789012345678901234567890"));
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
  });
  window->GoTo1Click();
  EXPECT_EQ(Current(), (GridCell{1, 5}));

  ModalAnswerer escape([](QWidget* w) {
    auto* dialog = qobject_cast<GoToDialog*>(w);
    // Record 0 would be row 1, so a current row still at 5 shows that Escape dropped the number.
    if (dialog) dialog->Edit1->setText(QStringLiteral("0"));
    QTest::keyClick(w, Qt::Key_Escape);
  });
  window->GoTo1Click();
  EXPECT_EQ(Current(), (GridCell{1, 5}));
}

}  // namespace
}  // namespace recedit::testing
