/*
 * Drives the table size dialog as a user would: show the current counts, replace the texts, press
 * OK, then look at the grid, the document and the questions asked. The tests start from a table of
 * five fields by five records. They expect a question only when a count shrinks, one undo step for
 * a change, and a refusal that leaves the table alone when a text is not a count.
 */
#include "table_size_dialog_logic.h"

#include <gtest/gtest.h>

#include "exception.h"
#include "form_fixture.h"

namespace recedit::testing {
namespace {

const char* const kReduceQuestion = "You really want to reduce the table?";

class TableSizeDialogTest : public FormTest {
 protected:
  // Opens the dialog, types the two counts and presses OK.
  bool Apply(const std::string& cols, const std::string& rows) {
    // ShowCurrentSize comes before the typed texts, since it fills both boxes and would overwrite
    // them.
    TableSizeDialog dialog(form->document, form->grid, platform, form->runner);
    dialog.ShowCurrentSize();
    dialog.fieldsText = TableSizeDialog::CountText(cols);
    dialog.recordsText = TableSizeDialog::CountText(rows);
    return dialog.Apply();
  }
  // The grid has one heading column and one heading row more than the table, so 6 grid columns are
  // 5 fields.
  [[nodiscard]] int Cols() const { return form->grid.ColCount() - 1; }
  [[nodiscard]] int Rows() const { return form->grid.RowCount() - 1; }
};

TEST_F(TableSizeDialogTest, OkWithoutChangesAsksNothingAndChangesNothing) {
  TableSizeDialog dialog(form->document, form->grid, platform, form->runner);
  dialog.ShowCurrentSize();
  EXPECT_EQ(dialog.fieldsText, "5");
  EXPECT_EQ(dialog.recordsText, "5");
  EXPECT_TRUE(dialog.Apply());
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(Cols(), 5);
  EXPECT_EQ(Rows(), 5);
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(TableSizeDialogTest, EmptyAndZeroTextsBecomeOne) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Only an empty text or one made of zeros turns into 1; "01" keeps its leading zero and is read
  // as 1 later, as the shrinking test shows.
  for (const Case& c : {Case{"", "1"}, Case{"0", "1"}, Case{"00", "1"}, Case{"0000", "1"},
                        Case{"01", "01"}, Case{"10", "10"}, Case{"9999", "9999"}}) {
    EXPECT_EQ(TableSizeDialog::CountText(c.typed), c.shown) << c.typed;
  }
}

TEST_F(TableSizeDialogTest, ShrinkingAsksAndNoLeavesTheTable) {
  struct Case {
    const char* cols;
    const char* rows;
    int newCols;
    int newRows;
  };
  // One smaller count is enough to ask: 8 by 4 adds fields but loses a record.
  for (const Case& c : {Case{"5", "3", 5, 3}, Case{"8", "4", 8, 4}, Case{"01", "5", 1, 5}}) {
    Start({});
    // Without this, the questions of the previous case would still be in the list compared below.
    platform.questions.clear();
    platform.answers = {Answer::No};
    EXPECT_FALSE(Apply(c.cols, c.rows));
    EXPECT_EQ(platform.questions, std::vector<std::string>{kReduceQuestion});
    EXPECT_EQ(Cols(), 5);
    EXPECT_EQ(Rows(), 5);

    platform.answers = {Answer::Yes};
    EXPECT_TRUE(Apply(c.cols, c.rows));
    EXPECT_EQ(Cols(), c.newCols);
    EXPECT_EQ(Rows(), c.newRows);
    EXPECT_EQ(form->document.Fields().size(), c.newCols);
    EXPECT_EQ(form->document.UndoName(), "table size");
    EXPECT_TRUE(form->document.Modified());
    // A single undo must bring back both counts and the unmodified state, so the resize may record
    // only one step.
    form->history.Undo();
    EXPECT_EQ(Cols(), 5);
    EXPECT_EQ(Rows(), 5);
    EXPECT_FALSE(form->document.Modified());
  }
}

TEST_F(TableSizeDialogTest, GrowingKeepsDescriptorsAndAddsDefaultOnes) {
  SetFieldDesc(form->document, 0, {4, FieldType::Unsigned});
  EXPECT_TRUE(Apply("8", "5"));
  EXPECT_TRUE(platform.questions.empty());
  ASSERT_EQ(form->document.Fields().size(), 8);
  EXPECT_EQ(form->document.Fields()[0], (FieldDesc{4, FieldType::Unsigned}));
  // Descriptors count from 0, so growing from 5 to 8 fields adds numbers 5, 6 and 7.
  for (int f = 5; f < 8; ++f)
    EXPECT_EQ(form->document.Fields()[f], (FieldDesc{32, FieldType::Asciiz}));
}

TEST_F(TableSizeDialogTest, TextsOutsideTheTableComeBackWhenItGrows) {
  SetCellText(form->document, 5, 5, "corner");
  // The answer is for the shrink to 3 by 3; growing back asks nothing.
  platform.answers = {Answer::Yes};
  EXPECT_TRUE(Apply("3", "3"));
  EXPECT_TRUE(Apply("5", "5"));
  EXPECT_EQ(form->grid.Cell(5, 5), "corner");
}

TEST_F(TableSizeDialogTest, ShowsCountsLongerThanTheBoxTakes) {
  // Apply reads the text back, so a count shown cut short, such as 1234 for 123456, would turn an
  // unchanged dialog into a request to shrink.
  ASSERT_TRUE(Resize(form->document, 5, 123456));
  TableSizeDialog dialog(form->document, form->grid, platform, form->runner);
  dialog.ShowCurrentSize();
  EXPECT_EQ(dialog.recordsText, "123456");
  EXPECT_TRUE(dialog.Apply());
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(Rows(), 123456);
}

TEST_F(TableSizeDialogTest, ATextThatIsNotACountAppliesNothing) {
  // Trailing letters, a negative number and one more than the largest 32-bit signed integer,
  // 2147483647. The texts are set directly, without CountText.
  for (const char* text : {"1a", "-1", "2147483648"}) {
    TableSizeDialog dialog(form->document, form->grid, platform, form->runner);
    dialog.ShowCurrentSize();
    dialog.recordsText = text;
    try {
      (void)dialog.Apply();
      ADD_FAILURE() << text;
    } catch (const ValueRefused& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
    EXPECT_EQ(Rows(), 5);
  }
  // Even -1, which is less than 5, is refused before the reduce question could come up.
  EXPECT_TRUE(platform.questions.empty());
}

}  // namespace
}  // namespace recedit::testing
