/*
 * Drives find, replace, repeat and go-to through the dialog logic and the form's search, then
 * reads the results from the grid, the status texts, the beeps and the document. The fixture fills
 * a 3 by 3 table, marks it saved and opens the dialog, so a test starts at cell (1,1) with an
 * unmodified document. Searches go row by row and wrap at the ends. Cells are written as (column,
 * row) counted from 1, while the record numbers given to GoToRecord count from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find_dialog_logic.h"
#include "form_fixture.h"

namespace recedit::testing {
namespace {

// Three records: a string field of at most 4 bytes, an unsigned field of one byte, a string
// field of 32 bytes.
class SearchCommandsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_TRUE(Resize(form->document, 3, 3));
    SetFieldDescs(form->document,
                  {{5, FieldType::Asciiz}, {1, FieldType::Unsigned}, {32, FieldType::Asciiz}});
    const std::vector<std::vector<std::string>> rows = {
        {"ab", "12", "caf\xE9"}, {"cd", "25", "tea"}, {"abc", "250", "CAF\xC9"}};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) SetCellText(form->document, c + 1, r + 1, rows[r][c]);
    }
    // Comes after the cells are filled, so that Modified() later tells of the test's own edits.
    MarkSaved(form->document);
    dialog = std::make_unique<FindDialogLogic>(form->grid, form->search);
    dialog->FormShow();
  }

  [[nodiscard]] GridCell Current() const { return {form->grid.Col(), form->grid.Row()}; }
  void Search(const std::string& text) {
    dialog->findText = text;
    dialog->FindNext();
  }

  std::unique_ptr<FindDialogLogic> dialog;
};

TEST_F(SearchCommandsTest, FoundCellBecomesCurrentWithItsInformation) {
  form->grid.SetSelection({1, 1, 2, 2});
  Search("tea");
  EXPECT_EQ(Current(), (GridCell{3, 2}));
  EXPECT_EQ(form->grid.Selection(), (GridRect{3, 2, 3, 2}));
  EXPECT_EQ(platform.status[0], "");
  // The status counts from 0, so column 3 of row 2 reads 2:1.
  EXPECT_EQ(platform.status[1], "2:1 ASCIIZ string 32 byte(s)");
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(SearchCommandsTest, Latin1LettersFoldAndTheSearchWraps) {
  Search("CAF\xC9");
  EXPECT_EQ(Current(), (GridCell{3, 1}));
  Search("CAF\xC9");
  EXPECT_EQ(Current(), (GridCell{3, 3}));
  Search("caf\xE9");
  EXPECT_EQ(Current(), (GridCell{3, 1}));
  EXPECT_EQ(platform.status[0], "Search wrapped");
}

// Going back from (1,1) wraps to the end and meets "abc" at (1,3) first; the next step back
// reaches "ab" at (1,1) without wrapping, which clears the status.
TEST_F(SearchCommandsTest, FindPreviousGoesBack) {
  dialog->findText = "ab";
  dialog->FindPrevious();
  EXPECT_EQ(Current(), (GridCell{1, 3}));
  EXPECT_EQ(platform.status[0], "Search wrapped");
  dialog->FindPrevious();
  EXPECT_EQ(Current(), (GridCell{1, 1}));
  EXPECT_EQ(platform.status[0], "");
}

TEST_F(SearchCommandsTest, NothingFoundBeepsAndSaysSo) {
  Search("zebra");
  EXPECT_EQ(Current(), (GridCell{1, 1}));
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(platform.status[0], "Not found: zebra");
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SearchCommandsTest, TextOutsideLatin1FindsNothingAndSaysWhy) {
  dialog->findTextOutsideLatin1 = true;
  Search("caf\xE2\x82\xAC");
  EXPECT_EQ(Current(), (GridCell{1, 1}));
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(platform.status[0],
            "Not found: caf\xE2\x82\xAC (it has characters that no cell can hold)");
}

TEST_F(SearchCommandsTest, InvalidExpressionShowsTheLibrarysMessageAndChangesNothing) {
  dialog->regularExpression = true;
  dialog->replaceText = "x";
  dialog->findText = "a(";
  dialog->ReplaceAll();
  ASSERT_EQ(platform.messages.size(), 1U);
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_NE(platform.messages[0].text.find("missing )"), std::string::npos);
  EXPECT_FALSE(form->document.Modified());
}

// FormShow takes the columns selected at that moment, 2 and 3, so "2" is found in "12" although
// the selection has since moved to column 1. The second FormShow takes column 2 alone, where no
// cell holds an "a", though columns 1 and 3 have some.
TEST_F(SearchCommandsTest, SelectedColumnsAreThoseOfTheOpening) {
  form->grid.SetSelection({2, 1, 3, 1});
  dialog->FormShow();
  form->grid.SetSelection({1, 1, 1, 1});
  dialog->selectedColumnsOnly = true;
  Search("2");
  EXPECT_EQ(Current(), (GridCell{2, 1}));
  dialog->selectedColumnsOnly = false;
  dialog->FormShow();
  dialog->selectedColumnsOnly = true;
  dialog->findText = "a";
  dialog->FindNext();
  EXPECT_EQ(Current(), (GridCell{2, 1}));
  EXPECT_EQ(platform.status[0], "Not found: a");
}

// RepeatSearch returns false while there is no earlier search to repeat. From (3,1) the next "c"
// is in "cd" at (1,2), and going back returns to (3,1).
TEST_F(SearchCommandsTest, F3RepeatsTheLastSearchBothWays) {
  EXPECT_FALSE(form->search.RepeatSearch(SearchDirection::Forward));
  Search("c");
  EXPECT_EQ(Current(), (GridCell{3, 1}));
  EXPECT_TRUE(form->search.RepeatSearch(SearchDirection::Forward));
  EXPECT_EQ(Current(), (GridCell{1, 2}));
  EXPECT_TRUE(form->search.RepeatSearch(SearchDirection::Backward));
  EXPECT_EQ(Current(), (GridCell{3, 1}));
}

TEST_F(SearchCommandsTest, ReplaceChangesTheCurrentMatchThenFindsTheNext) {
  dialog->findText = "a";
  dialog->replaceText = "x";
  dialog->ReplaceAndFindNext();  // (1,1) "ab" matches: replaced
  EXPECT_EQ(form->document.Cell(1, 1), "xb");
  EXPECT_EQ(Current(), (GridCell{3, 1}));
  dialog->ReplaceAndFindNext();
  EXPECT_EQ(form->document.Cell(3, 1), "cxf\xE9");
  EXPECT_EQ(Current(), (GridCell{3, 2}));
  EXPECT_EQ(UndoItemText(form->document), "&Undo replace");
}

// The field has 5 bytes and the closing zero takes one, so "abcd" fits exactly, while "abcdc"
// would need 6.
TEST_F(SearchCommandsTest, ReplaceLeavesACellWhoseResultDoesNotFit) {
  dialog->findText = "ab";
  dialog->replaceText = "abcd";
  dialog->ReplaceAndFindNext();  // "ab" would become 4 bytes: fits
  EXPECT_EQ(form->document.Cell(1, 1), "abcd");
  dialog->ReplaceAndFindNext();  // "abc" would become "abcdc": too long for 5 bytes
  EXPECT_EQ(form->document.Cell(1, 3), "abc");
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(platform.status[0], "The cell was left because the result does not fit its field");
}

struct ReplaceAllCase {
  const char* name;
  std::string find;
  std::string replacement;
  bool regex;
  std::string message;
};

class ReplaceAllMessages : public SearchCommandsTest,
                           public ::testing::WithParamInterface<ReplaceAllCase> {};

TEST_P(ReplaceAllMessages, OneStepAndItsCount) {
  const ReplaceAllCase& c = GetParam();
  dialog->findText = c.find;
  dialog->replaceText = c.replacement;
  dialog->regularExpression = c.regex;
  dialog->ReplaceAll();
  ASSERT_EQ(platform.messages.size(), 1U);
  EXPECT_EQ(platform.messages[0].text, c.message);
  EXPECT_EQ(platform.messages[0].title, "Replace");
  EXPECT_EQ(UndoItemText(form->document), "&Undo replace");
  // A single undo must take back the whole replacement, however many cells it changed.
  form->history.Undo();
  EXPECT_FALSE(form->document.Modified());
}

// The 5 cells with an "a" are "ab", "abc", "tea" and both spellings of café; case is ignored, so
// the one in capitals counts though its text stays the same. Replacing 2 by 9 gives 19 and 95, but
// 250 would become 950, above the 255 that one byte holds. The expression matches exactly two
// digits, so 12 and 25 turn into 21 and 52, and 250 is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllMessages,
    ::testing::Values(ReplaceAllCase{"AllFit", "a", "A", false, "Replaced 5 cells."},
                      ReplaceAllCase{
                          "OverflowAndNonDigitsAreLeft", "2", "9", false,
                          "Replaced 2 cells; 1 cells were left because the result does not fit "
                          "their field."},
                      ReplaceAllCase{"GroupsInTheReplacement", "^(\\d)(\\d)$", "\\2\\1", true,
                                     "Replaced 2 cells."}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoToCase {
  const char* name;
  std::string digits;
  int row;
};

class GoToRecord : public SearchCommandsTest, public ::testing::WithParamInterface<GoToCase> {};

TEST_P(GoToRecord, MovesInTheCurrentColumn) {
  form->grid.SetCol(2);
  form->search.GoToRecord(GetParam().digits);
  EXPECT_EQ(Current(), (GridCell{2, GetParam().row}));
  EXPECT_EQ(form->grid.Selection(), (GridRect{2, GetParam().row, 2, GetParam().row}));
}

// The row is the number plus 1, held to the last row: "2" gives 3, "3" would give 4 and stays at
// 3, and a number too large for 64 bits ends there too. "0001" is read as 1 and gives row 2.
INSTANTIATE_TEST_SUITE_P(Cases, GoToRecord,
                         ::testing::Values(GoToCase{"First", "0", 1}, GoToCase{"Last", "2", 3},
                                           GoToCase{"BeyondTheEnd", "3", 3},
                                           GoToCase{"HugeNumber", "99999999999999999999999999", 3},
                                           GoToCase{"LeadingZeros", "0001", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A digit followed by a letter is refused as a whole, not read as 1.
TEST_F(SearchCommandsTest, GoToRefusesATextThatIsNoNumber) {
  form->search.GoToRecord("");
  form->search.GoToRecord("1x");
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_EQ(Current(), (GridCell{1, 1}));
}

}  // namespace
}  // namespace recedit::testing
