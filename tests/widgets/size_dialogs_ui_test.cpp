/*
 * Drives the table size and column type dialogs by key and mouse, and checks their boxes, their
 * result and what reaches the document. Open builds a dialog over the form's document and takes
 * the counts or the current column from it, so a test prepares the table and selection first. The
 * boxes correct their text while it is typed, replacing an empty or zero number with "1".
 * Questions go to the fixture's platform, which records them and replies from answers set
 * beforehand, so these must be in place before the dialog is accepted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "column_type_dialog.h"
#include "form_fixture.h"
#include "table_size_dialog.h"

namespace recedit::testing {
namespace {

// Empties a box the way a user does: select everything, then Backspace.
void Empty(QLineEdit* box) {
  box->selectAll();
  // The dialogs' number boxes do not stay empty: after this key they hold "1".
  QTest::keyClick(box, Qt::Key_Backspace);
}

class TableSizeUiTest : public FormTest {
 protected:
  // Replaces any dialog opened before, so one test can open several in turn. It uses show, which
  // returns at once and lets the test go on to send keys.
  void Open() {
    dialog = std::make_unique<TForm2>(
        TableSizeDialog(WritableDocument(*form), form->Grid(), platform, form->Runner()), nullptr);
    dialog->show();
  }
  // The grid counts its header row, so a grid of 6 rows holds 5 records.
  [[nodiscard]] int Rows() const { return form->Grid().RowCount() - 1; }
  [[nodiscard]] int Cols() const { return form->Grid().ColCount() - 1; }

  std::unique_ptr<TForm2> dialog;
};

TEST_F(TableSizeUiTest, ShowsTheCounts) {
  Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Table size"));
  EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Columns"));
  EXPECT_EQ(dialog->Label2->text(), QStringLiteral("Rows"));
  EXPECT_EQ(dialog->BitBtn1->text(), QStringLiteral("&Ok"));
  EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("5"));
  EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("5"));
}

TEST_F(TableSizeUiTest, TypedDigitsReplaceTheCountOnOpeningAndAfterEmptying) {
  Open();
  // The count is selected when the dialog opens, so "8" replaces the "5" instead of joining it.
  QTest::keyClicks(dialog->Edit1, QStringLiteral("8"));
  EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("8"));
  // Emptying a box gives a selected "1", which the next digit replaces.
  QTest::keyClick(dialog->Edit2, Qt::Key_End);
  // End has dropped the selection, so Backspace deletes the single digit "5" and leaves the box
  // empty for a moment.
  QTest::keyClick(dialog->Edit2, Qt::Key_Backspace);
  EXPECT_EQ(dialog->Edit2->selectedText(), QStringLiteral("1"));
  QTest::keyClicks(dialog->Edit2, QStringLiteral("3"));
  EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("3"));
}

TEST_F(TableSizeUiTest, BoxesTakeFourDigitsAndNeverShowZero) {
  Open();
  QLineEdit* box = dialog->Edit1;
  Empty(box);
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("0"));
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  box->selectAll();
  // The letters, the minus and the space are dropped, which leaves 9, 8, 7 and 6; the final 5
  // would be a fifth digit and is refused.
  QTest::keyClicks(box, QStringLiteral("9a-x 8765"));
  EXPECT_EQ(box->text(), QStringLiteral("9876"));
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("0"));
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClicks(box, QStringLiteral("0"));
  // A leading zero is accepted as long as the number itself is not zero: "01" still means 1.
  EXPECT_EQ(box->text(), QStringLiteral("01"));

  box->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("1x"));
  // Pasted text is taken or refused as a whole. The "1x" is not cut down to its digit, and the
  // selected "01" stays.
  box->paste();
  EXPECT_EQ(box->text(), QStringLiteral("01"));
}

TEST_F(TableSizeUiTest, ALongerCountIsShownWholeButNotTypedLonger) {
  // The table has to grow before Open, since the box is filled from the count found then.
  ASSERT_TRUE(Resize(WritableDocument(*form), 5, 123456));
  Open();
  QLineEdit* box = dialog->Edit2;
  EXPECT_EQ(box->text(), QStringLiteral("123456"));
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, QStringLiteral("7"));
  EXPECT_EQ(box->text(), QStringLiteral("123456"));
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  // Two Backspaces cut 123456 to 1234, which already has four digits, so the 7 is still refused.
  QTest::keyClicks(box, QStringLiteral("7"));
  EXPECT_EQ(box->text(), QStringLiteral("1234"));
}

TEST_F(TableSizeUiTest, EscapeAppliesNothing) {
  Open();
  dialog->Edit1->setText(QStringLiteral("8"));
  // Three rows would be a reduction from five, yet Escape leaves before the question about it is
  // asked.
  dialog->Edit2->setText(QStringLiteral("3"));
  QTest::keyClick(dialog->Edit2, Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(Cols(), 5);
  EXPECT_EQ(Rows(), 5);
}

TEST_F(TableSizeUiTest, EnterFromAnyControlApplies) {
  for (int i = 0; i < 3; ++i) {
    Open();
    // Collected inside the loop because Open has just replaced the dialog and with it these
    // widgets.
    QWidget* controls[] = {dialog->Edit1, dialog->Edit2, dialog->BitBtn1};
    // The counts 6, 7 and 8 grow from pass to pass, so the question about reducing the table must
    // not come up.
    dialog->Edit1->setText(QString::number(6 + i));
    QTest::keyClick(controls[i], Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Cols(), 6 + i);
  }
  EXPECT_TRUE(platform.questions.empty());
}

TEST_F(TableSizeUiTest, ShrinkingAsksAndNoChangesNothing) {
  Open();
  dialog->Edit2->setText(QStringLiteral("3"));
  platform.answers = {Answer::No};
  // This is the keypad's Enter key, which Qt reports separately from the Return key used above.
  QTest::keyClick(dialog->Edit2, Qt::Key_Enter);
  EXPECT_EQ(platform.questions, std::vector<std::string>{"You really want to reduce the table?"});
  EXPECT_EQ(Rows(), 5);
  Open();
  dialog->Edit2->setText(QStringLiteral("3"));
  platform.answers = {Answer::Yes};
  // The same reduction goes through the button this time, and Yes lets it cut the table to 3 rows.
  dialog->BitBtn1->click();
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

class ColumnTypeUiTest : public FormTest {
 protected:
  // The dialog takes on the grid's current column, so SelectColumn has to come before it when a
  // particular column matters.
  void Open() {
    dialog = std::make_unique<TForm3>(
        ColumnTypeDialog(WritableDocument(*form), form->Grid(), form->Runner(), form->Status()),
        nullptr);
    dialog->show();
  }
  // Selects whole column col, as the Column menu does.
  void SelectColumn(int col) {
    // SetCol makes the column current; the selection then covers it from header row 0 to the last
    // row.
    form->Grid().SetCol(col);
    form->Grid().SetSelection({col, 0, col, form->Grid().RowCount() - 1});
  }
  // Sends a single key press, so it can move just one item: from 0 down to 1, or from 1 up to 0.
  // The assertion stops a call that starts elsewhere.
  void Choose(int index) {
    // The keyboard picks items as the user does, raising the user's signal.
    QTest::keyClick(dialog->ComboBox1, index == 1 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(dialog->ComboBox1->currentIndex(), index);
  }

  std::unique_ptr<TForm3> dialog;
};

TEST_F(ColumnTypeUiTest, ShowsTheCurrentColumn) {
  // Field 1 is grid column 2, the column selected next; its type and size are what the dialog must
  // come up with.
  SetFieldDesc(WritableDocument(*form), 1, {4, FieldType::Unsigned});
  SelectColumn(2);
  Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Column type"));
  EXPECT_EQ(dialog->Label2->text(), QStringLiteral("Type"));
  EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Size"));
  EXPECT_EQ(dialog->Label3->text(), QStringLiteral("byte(s)"));
  EXPECT_EQ(dialog->BitBtn1->text(), QStringLiteral("&Ok"));
  // The two original types first, then the newer ones.
  ASSERT_EQ(dialog->ComboBox1->count(), 12);
  EXPECT_EQ(dialog->ComboBox1->itemText(0), QStringLiteral("ASCIIZ string"));
  EXPECT_EQ(dialog->ComboBox1->itemText(1), QStringLiteral("Unsigned integer"));
  EXPECT_EQ(dialog->ComboBox1->itemText(2), QStringLiteral("Signed integer"));
  EXPECT_EQ(dialog->ComboBox1->itemText(3), QStringLiteral("Unsigned integer (big-endian)"));
  EXPECT_EQ(dialog->ComboBox1->itemText(4), QStringLiteral("Signed integer (big-endian)"));
  EXPECT_EQ(dialog->ComboBox1->itemText(5), QStringLiteral("Floating point"));
  EXPECT_EQ(dialog->ComboBox1->itemText(6), QStringLiteral("Floating point (big-endian)"));
  EXPECT_EQ(dialog->ComboBox1->itemText(7), QStringLiteral("Bytes (hex)"));
  EXPECT_EQ(dialog->ComboBox1->itemText(8), QStringLiteral("Packed decimal"));
  EXPECT_EQ(dialog->ComboBox1->itemText(9), QStringLiteral("Zoned decimal"));
  EXPECT_FALSE(dialog->ComboBox1->isEditable());
  // Five characters are enough for 65534, the largest size a string column takes.
  EXPECT_EQ(dialog->Edit1->maxLength(), 5);
  EXPECT_EQ(dialog->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("4"));
}

TEST_F(ColumnTypeUiTest, AOneDigitSizeIsSelectedSoTheNextDigitReplacesIt) {
  Open();
  QLineEdit* box = dialog->Edit1;
  Empty(box);
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  EXPECT_EQ(box->selectedText(), QStringLiteral("1"));
  QTest::keyClicks(box, QStringLiteral("7"));
  EXPECT_EQ(box->text(), QStringLiteral("7"));
  Empty(box);
  QTest::keyClicks(box, QStringLiteral("1"));
  // The "1" was selected again as soon as it was typed, so the "6" replaces it and the box does
  // not read "16".
  QTest::keyClicks(box, QStringLiteral("6"));
  EXPECT_EQ(box->text(), QStringLiteral("6"));
  // The x is dropped, the 0 replaces the selected 6, and the resulting zero becomes a selected
  // "1".
  QTest::keyClicks(box, QStringLiteral("x0"));
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  EXPECT_EQ(box->selectedText(), QStringLiteral("1"));

  QTest::keyClick(box, Qt::Key_End);
  // End drops the selection, so this digit is added behind the "1". That is the way to type a size
  // of two digits starting with 1.
  QTest::keyClicks(box, QStringLiteral("2"));
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  // A size of two digits is not selected by a click.
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(box->selectedText(), QString());
}

TEST_F(ColumnTypeUiTest, AClickSelectsAOneDigitSize) {
  Open();
  QLineEdit* box = dialog->Edit1;
  box->setText(QStringLiteral("5"));
  // Drops any selection first, so that the one found after the click must come from the click.
  QTest::keyClick(box, Qt::Key_End);
  ASSERT_EQ(box->selectedText(), QString());
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(box->selectedText(), QStringLiteral("5"));
}

TEST_F(ColumnTypeUiTest, SizesAboveTheTypesMaximumAreClamped) {
  Open();
  QLineEdit* box = dialog->Edit1;
  QTest::keyClick(box, Qt::Key_End);
  // The box starts with "32", so three of the four nines fit, and 32999 is still within the string
  // maximum.
  QTest::keyClicks(box, QStringLiteral("9999"));  // the box takes 5 characters
  EXPECT_EQ(box->text(), QStringLiteral("32999"));
  Empty(box);
  QTest::keyClicks(box, QStringLiteral("7"));
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, QStringLiteral("0000"));
  // The digits make 70000, which is above the maximum for strings and falls back to 65534.
  EXPECT_EQ(box->text(), QStringLiteral("65534"));
  Choose(1);
  // Changing the type applies its own maximum at once: an unsigned integer has at most 8 bytes.
  EXPECT_EQ(box->text(), QStringLiteral("8"));
  Choose(0);
  // Going back to strings keeps the 8, which is valid there too; the earlier 65534 is not
  // restored.
  EXPECT_EQ(box->text(), QStringLiteral("8"));
  Choose(1);
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("9"));
  EXPECT_EQ(box->text(), QStringLiteral("8"));
}

TEST_F(ColumnTypeUiTest, EscapeAppliesNothing) {
  SelectColumn(1);
  Open();
  Choose(1);
  QTest::keyClick(dialog->ComboBox1, Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  // Choosing a type changes the dialog alone; the document keeps its field until the dialog is
  // accepted.
  EXPECT_EQ(form->Content().Fields()[0], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(form->Grid().Cell(1, 1), "");
  EXPECT_FALSE(form->Content().Modified());
}

TEST_F(ColumnTypeUiTest, EnterConvertsAndCloses) {
  // The blanks around and between the digits are skipped by the conversion, so " 4 2 " becomes 42
  // without a question.
  SetCellText(WritableDocument(*form), 1, 1, " 4 2 ");
  SelectColumn(1);
  Open();
  Choose(1);
  QTest::keyClick(dialog->Edit1, Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(platform.questions.empty());
  // The size came from the dialog's own correction: the column's 32 bytes were cut to 8 when the
  // type was chosen.
  EXPECT_EQ(form->Content().Fields()[0], (FieldDesc{8, FieldType::Unsigned}));
  EXPECT_EQ(form->Grid().Cell(1, 1), "42");
  // Empty cells convert to 0, also without a question.
  EXPECT_EQ(form->Grid().Cell(1, 2), "0");
}

TEST_F(ColumnTypeUiTest, NoAtAQuestionClosesWithNothingChanged) {
  SetCellText(WritableDocument(*form), 1, 3, "abc");
  // Marks the prepared text as saved, so that the unmodified state at the end shows that the
  // refused conversion changed nothing.
  MarkSaved(WritableDocument(*form));
  SelectColumn(1);
  Open();
  Choose(1);
  platform.answers = {Answer::No};
  dialog->BitBtn1->click();
  // The dialog closes as accepted even though No stopped the conversion, so the result does not
  // tell whether the type changed.
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(form->Content().Fields()[0], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_FALSE(form->Content().Modified());
  // The selection has moved to the cell that raised the question, the "abc" in row 3.
  EXPECT_EQ(form->Grid().Selection(), (GridRect{1, 3, 1, 3}));
}

}  // namespace
}  // namespace recedit::testing
