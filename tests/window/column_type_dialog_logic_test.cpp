/*
 * Exercises the logic behind the column type dialog without showing a window: the tests set its
 * type item and size text, call the change handlers as the controls would, and press OK through
 * Apply. The dialog reads the grid's selection, so the columns are selected before it is applied.
 * Apply checks the selected columns first, asking about losses, and changes texts and descriptors
 * only when that pass has ended without a No or an exception. The tests therefore look at the
 * texts, the descriptors, the modified state and the selection after each outcome.
 */
#include "column_type_dialog_logic.h"

#include <gtest/gtest.h>

#include <vector>

#include "exception.h"
#include "form_fixture.h"

namespace recedit::testing {
namespace {

// Names the source and the target type, so it fits string columns changed to unsigned; the signed
// test spells out its own text.
const char* const kLossQuestion =
    "Can't convert ASCIIZ string to Unsigned integer.\r\nThe data will be lost. To continue?";
// Names no types, so the same text serves strings and numbers that become too short.
const char* const kTruncateQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

// Works on the form's starting table, which has five records of empty 32-byte string fields.
// Columns passed to the helpers are grid columns counted from 1.
class ColumnTypeDialogTest : public FormTest {
 protected:
  // Selects whole columns left..right, as the Column menu leaves them.
  void SelectColumns(int left, int right) {
    GridModel& grid = form->grid;
    grid.SetSelection({left, 0, right, grid.RowCount() - 1});
  }
  // Column col's texts in rows 1 to 5.
  void Fill(int col, std::vector<std::string> texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SetCellText(form->document, col, static_cast<int>(i) + 1, texts[i]);
    }
  }
  [[nodiscard]] std::vector<std::string> Column(int col) const {
    std::vector<std::string> texts;
    for (int r = 1; r < form->grid.RowCount(); ++r) {
      texts.push_back(form->grid.CellText(col, r));
    }
    return texts;
  }
  // Opens the dialog on the selection, sets the type and size, and presses OK.
  ColumnTypeResult Apply(int itemIndex, const std::string& size) {
    ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
    dialog.ShowCurrentColumn();
    dialog.typeItem = itemIndex;
    (void)dialog.TypeChanged();
    dialog.sizeText = size;
    (void)dialog.SizeTextChanged();
    return dialog.Apply();
  }
  // Turns a grid column into a field index, so column 1 is Fields()[0].
  [[nodiscard]] FieldDesc Desc(int col) const { return form->document.Fields()[col - 1]; }
};

TEST_F(ColumnTypeDialogTest, OpensWithTheCurrentColumnsTypeAndSize) {
  SetFieldDesc(form->document, 2, {8, FieldType::Unsigned});
  SetFieldDesc(form->document, 3, {65534, FieldType::Asciiz});
  struct Case {
    int col;
    int item;
    std::string size;
  };
  // The field indexes 2 and 3 set above are grid columns 3 and 4; column 1 keeps the starting
  // type.
  for (const Case& c : {Case{1, 0, "32"}, Case{3, 1, "8"}, Case{4, 0, "65534"}}) {
    form->grid.SetCol(c.col);
    ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
    dialog.ShowCurrentColumn();
    EXPECT_EQ(dialog.typeItem, c.item) << c.col;
    EXPECT_EQ(dialog.sizeText, c.size) << c.col;
  }
}

TEST_F(ColumnTypeDialogTest, OkWithoutChangesAsksNothingAndChangesNothing) {
  Fill(1, {"a", "", "ccc"});
  MarkSaved(form->document);
  SelectColumns(1, 1);
  ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
  dialog.ShowCurrentColumn();
  EXPECT_EQ(dialog.Apply(), ColumnTypeResult::Applied);
  EXPECT_TRUE(platform.questions.empty());
  // The empty cells must stay empty. Rewriting them by way of a conversion would mark the document
  // as modified.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "", "ccc", "", ""}));
  EXPECT_EQ(Desc(1), (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(ColumnTypeDialogTest, StringsToUnsignedAskOnceAtTheFirstLoss) {
  Fill(1, {"12", "abc", "", "x"});
  SelectColumns(1, 1);
  // "abc" asks and the Yes also covers "x". Empty cells turn into "0" without counting as a loss.
  platform.answers = {Answer::Yes};
  EXPECT_EQ(Apply(1, "4"), ColumnTypeResult::Applied);
  EXPECT_EQ(platform.questions, std::vector<std::string>{kLossQuestion});
  EXPECT_EQ(Column(1), (std::vector<std::string>{"12", "0", "0", "0", "0"}));
  EXPECT_EQ(Desc(1), (FieldDesc{4, FieldType::Unsigned}));
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(platform.status[1], "0:4 Unsigned integer 4 byte(s)");
}

TEST_F(ColumnTypeDialogTest, NoToTheLossLeavesEverythingAndMovesToTheCellThatAsked) {
  Fill(1, {"12", "abc", ""});
  MarkSaved(form->document);
  SelectColumns(1, 1);
  platform.answers = {Answer::No};
  EXPECT_EQ(Apply(1, "4"), ColumnTypeResult::Declined);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"12", "abc", "", "", ""}));
  EXPECT_EQ(Desc(1), (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_FALSE(form->document.Modified());
  // "12" in row 1 converts, so the question comes from "abc" in row 2, and the selection shrinks
  // to that cell.
  EXPECT_EQ(form->grid.Selection(), (GridRect{1, 2, 1, 2}));
}

// The whole-column selection ends at the last row: a No there leaves the current cell where it
// is, and the selection still collapses to it.
TEST_F(ColumnTypeDialogTest, NoAtTheCurrentCellCollapsesTheSelection) {
  Fill(1, {"", "", "", "", "abc"});
  SelectColumns(1, 1);
  // Makes sure that the current cell is already the one that will ask; otherwise the test would
  // repeat the ordinary move.
  ASSERT_EQ(form->grid.Row(), 5);
  platform.answers = {Answer::No};
  EXPECT_EQ(Apply(1, "4"), ColumnTypeResult::Declined);
  EXPECT_EQ(form->grid.Selection(), (GridRect{1, 5, 1, 5}));
  EXPECT_EQ(form->grid.Cell(1, 5), "abc");
}

// One text that does not fit its column's new type and size. The item is the index in the dialog's
// type list: 0 for strings, 1 for unsigned.
struct TruncationCase {
  const char* name;
  FieldDesc from;
  int item;
  const char* size;
  const char* text;
  const char* kept;  // after Yes
};

class TruncationTest : public ColumnTypeDialogTest,
                       public ::testing::WithParamInterface<TruncationCase> {};

TEST_P(TruncationTest, YesCutsNoKeepsAll) {
  const TruncationCase& c = GetParam();
  // Each round restores the descriptor and the text, so the Yes round starts from the same column
  // as the No round.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SetFieldDesc(form->document, 0, c.from);
    SetCellText(form->document, 1, 3, c.text);
    MarkSaved(form->document);
    // The same form serves both rounds, and the question of the first would otherwise still be in
    // the list.
    platform.questions.clear();
    SelectColumns(1, 1);
    platform.answers = {answer};
    (void)Apply(c.item, c.size);
    EXPECT_EQ(platform.questions, std::vector<std::string>{kTruncateQuestion});
    if (answer == Answer::No) {
      EXPECT_EQ(form->grid.Cell(1, 3), c.text);
      EXPECT_EQ(Desc(1), c.from);
      EXPECT_FALSE(form->document.Modified());
      // A No moves to row 3, where the text that asked was placed.
      EXPECT_EQ(form->grid.Selection(), (GridRect{1, 3, 1, 3}));
    } else {
      EXPECT_EQ(form->grid.Cell(1, 3), c.kept);
      EXPECT_TRUE(form->document.Modified());
    }
  }
}

// 300 is 256 + 44, so one byte keeps 44. Strings leave a byte for the closing zero: three bytes
// keep "98" of 987, and four keep "abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, TruncationTest,
    ::testing::Values(
        TruncationCase{
            "UnsignedToOneByteKeepsTheLowByte", {2, FieldType::Unsigned}, 1, "1", "300", "44"},
        TruncationCase{"UnsignedToThreeByteString", {2, FieldType::Unsigned}, 0, "3", "987", "98"},
        TruncationCase{"ShorterString", {32, FieldType::Asciiz}, 0, "4", "abcdef", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColumnTypeDialogTest, AfterYesToTruncationLaterLossesAreNotAsked) {
  // "300" does not fit one byte and asks first. The Yes ends the examination, so "abc" becomes "0"
  // without the loss question.
  Fill(1, {"300", "abc", "7"});
  SelectColumns(1, 1);
  platform.answers = {Answer::Yes};
  EXPECT_EQ(Apply(1, "1"), ColumnTypeResult::Applied);
  EXPECT_EQ(platform.questions, std::vector<std::string>{kTruncateQuestion});
  EXPECT_EQ(Column(1), (std::vector<std::string>{"44", "0", "7", "0", "0"}));
}

TEST_F(ColumnTypeDialogTest, NoInTheSecondColumnLeavesTheFirstUntouched) {
  Fill(1, {"1", "", "3"});  // would become "0" where empty
  Fill(2, {"4", "x"});
  MarkSaved(form->document);
  // Column 1 raises no question, so the check reaches "x" in column 2. The No there must also
  // spare column 1, which shows that the selected columns are checked before the first is written.
  SelectColumns(1, 2);
  platform.answers = {Answer::No};
  EXPECT_EQ(Apply(1, "2"), ColumnTypeResult::Declined);
  EXPECT_EQ(platform.questions, std::vector<std::string>{kLossQuestion});
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "", "3", "", ""}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"4", "x", "", "", ""}));
  EXPECT_EQ(Desc(1), (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(Desc(2), (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_FALSE(form->document.Modified());
  EXPECT_EQ(form->grid.Selection(), (GridRect{2, 2, 2, 2}));
}

TEST_F(ColumnTypeDialogTest, AChangeThatKeepsEveryTextIsAStepOfDescriptorsOnly) {
  // All five rows are filled because an empty cell would become "0", and the step would then
  // change texts as well.
  Fill(1, {"1", "22", "333", "4", "5"});
  Fill(2, {"fits", "", "abc"});
  MarkSaved(form->document);
  SelectColumns(1, 1);
  EXPECT_EQ(Apply(1, "4"), ColumnTypeResult::Applied);
  SelectColumns(2, 2);
  // Five bytes are just enough for "fits": four characters and the closing zero.
  EXPECT_EQ(Apply(0, "5"), ColumnTypeResult::Applied);
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(Desc(1), (FieldDesc{4, FieldType::Unsigned}));
  EXPECT_EQ(Desc(2), (FieldDesc{5, FieldType::Asciiz}));
  EXPECT_EQ(form->document.UndoName(), "column type");
  // Each Apply made its own undo step, so two are needed to get back to the saved state.
  form->history.Undo();
  form->history.Undo();
  EXPECT_EQ(Desc(1), (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_FALSE(form->document.Modified());
}

// An unsigned text that does not parse stops the OK handler. It must stop before anything is
// changed, also when the check pass stopped asking after a Yes to the truncation question.
TEST_F(ColumnTypeDialogTest, AnUnparsableTextChangesNothingEvenAfterYes) {
  for (int col : {1, 2}) SetFieldDesc(form->document, col - 1, {2, FieldType::Unsigned});
  Fill(1, {"300"});
  // "abcdef" sits in an unsigned column, where it cannot be read as a number.
  Fill(2, {"1", "abcdef"});
  MarkSaved(form->document);
  SelectColumns(1, 2);
  platform.answers = {Answer::Yes};
  // "300" asks about the cut to one byte and gets its Yes, then "abcdef" in column 2 throws.
  // Column 1 must still hold "300" and its 2-byte descriptor.
  EXPECT_THROW((void)Apply(1, "1"), ValueRefused);
  EXPECT_EQ(platform.questions, std::vector<std::string>{kTruncateQuestion});
  EXPECT_EQ(Column(1)[0], "300");
  EXPECT_EQ(Desc(1), (FieldDesc{2, FieldType::Unsigned}));
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(ColumnTypeDialogTest, AColumnOfUnknownTypeIsLeftAloneUntilATypeIsChosen) {
  // Code 5 matches no item of the type list, so the dialog opens with no item chosen.
  SetFieldDesc(form->document, 0, {40, FieldType{5}});
  Fill(1, {"x"});
  MarkSaved(form->document);
  SelectColumns(1, 1);
  ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
  dialog.ShowCurrentColumn();
  EXPECT_EQ(dialog.typeItem, -1);
  EXPECT_EQ(TypeCode(dialog.SelectedType()), 0xFFFF);
  EXPECT_EQ(dialog.sizeText, "40");
  dialog.sizeText = "99999";
  // Without a type there is no range to clamp to, so the size stays as typed and Apply reports
  // NoType.
  EXPECT_FALSE(dialog.SizeTextChanged());
  EXPECT_EQ(dialog.sizeText, "99999");
  EXPECT_EQ(dialog.Apply(), ColumnTypeResult::NoType);
  EXPECT_EQ(Desc(1), (FieldDesc{40, FieldType{5}}));
  EXPECT_EQ(form->grid.Cell(1, 1), "x");
  EXPECT_FALSE(form->document.Modified());

  // Choosing a type brings the range back, and TypeChanged clamps the 99999 still in the box.
  dialog.typeItem = 0;
  (void)dialog.TypeChanged();
  EXPECT_EQ(dialog.sizeText, "65534");
}

// One text typed into the size box, and what the box shows after the change handler; selectAll is
// the handler's return value.
struct SizeCase {
  int item;
  const char* typed;
  const char* shown;
  bool selectAll;
};

// Shared by two sets of cases, one for items 0 and 1 and one for items 2 to 7. In the second set
// item 5 turns both 1 and 6 into 4 and keeps 8.
class SizeBoxTest : public ColumnTypeDialogTest, public ::testing::WithParamInterface<SizeCase> {};

// Sets the item without calling TypeChanged, so the correction seen here comes from
// SizeTextChanged alone.
TEST_P(SizeBoxTest, Edit1ChangeKeepsTheSizeInRange) {
  const SizeCase& c = GetParam();
  ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
  dialog.typeItem = c.item;
  dialog.sizeText = c.typed;
  EXPECT_EQ(dialog.SizeTextChanged(), c.selectAll);
  EXPECT_EQ(dialog.sizeText, c.shown);
}

// A size in range stays as typed, leading zeros included: "01" and "008" are not rewritten. Sizes
// out of range become the nearest limit, 1 or 65534 for strings and 8 at most for unsigned. In
// these cases the handler returns true exactly when the box ends up with a single digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeBoxTest,
    ::testing::Values(SizeCase{0, "", "1", true}, SizeCase{0, "0", "1", true},
                      SizeCase{0, "00", "1", true}, SizeCase{0, "00000", "1", true},
                      SizeCase{0, "01", "01", false}, SizeCase{0, "7", "7", true},
                      SizeCase{0, "65534", "65534", false}, SizeCase{0, "65535", "65534", false},
                      SizeCase{0, "99999", "65534", false}, SizeCase{1, "8", "8", true},
                      SizeCase{1, "9", "8", true}, SizeCase{1, "16", "8", true},
                      SizeCase{1, "008", "008", false}));

TEST_F(ColumnTypeDialogTest, ChoosingUnsignedClampsTheSizeAndStringsKeepIt) {
  ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
  dialog.ShowCurrentColumn();
  dialog.sizeText = "70000";
  (void)dialog.SizeTextChanged();
  EXPECT_EQ(dialog.sizeText, "65534");
  dialog.typeItem = 1;
  EXPECT_TRUE(dialog.TypeChanged());
  EXPECT_EQ(dialog.sizeText, "8");
  // Going back to strings does not bring the old size back: 8 is in the range for strings too, so
  // it stays.
  dialog.typeItem = 0;
  (void)dialog.TypeChanged();
  EXPECT_EQ(dialog.sizeText, "8");
}

TEST_F(ColumnTypeDialogTest, ASizeThatIsNotANumberAppliesNothing) {
  SelectColumns(1, 1);
  ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
  dialog.ShowCurrentColumn();
  dialog.sizeText = "1x";
  // The message is checked as well as the type, so the exception is caught by hand; FAIL covers
  // the case where nothing is thrown.
  try {
    (void)dialog.SizeTextChanged();
    FAIL();
  } catch (const ValueRefused& e) {
    EXPECT_STREQ(e.what(), "'1x' is not a valid integer value");
  }
  // The box still holds "1x", so Apply refuses it too, before the descriptor is touched.
  EXPECT_THROW(dialog.Apply(), ValueRefused);
  EXPECT_EQ(Desc(1), (FieldDesc{32, FieldType::Asciiz}));
}

}  // namespace
}  // namespace recedit::testing

namespace recedit::testing {
namespace {

// The newer types follow the string and unsigned items: their sizes stay in their ranges.
INSTANTIATE_TEST_SUITE_P(NewerTypes, SizeBoxTest,
                         ::testing::Values(SizeCase{2, "9", "8", true}, SizeCase{3, "0", "1", true},
                                           SizeCase{4, "8", "8", true}, SizeCase{5, "1", "4", true},
                                           SizeCase{5, "6", "4", true}, SizeCase{5, "8", "8", true},
                                           SizeCase{6, "16", "8", true},
                                           SizeCase{7, "65535", "65534", false},
                                           SizeCase{7, "3", "3", true}));

// Field index 0 is grid column 1. The big-endian float is item 6, and its size of 4 is shown
// unchanged.
TEST_F(ColumnTypeDialogTest, ListsEveryTypeAndOpensOnANewerOne) {
  SetFieldDesc(form->document, 0, {4, FieldType::FloatBE});
  form->grid.SetCol(1);
  ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
  dialog.ShowCurrentColumn();
  EXPECT_EQ(dialog.typeItem, 6);
  EXPECT_EQ(dialog.SelectedType(), FieldType::FloatBE);
  EXPECT_EQ(dialog.sizeText, "4");
}

TEST_F(ColumnTypeDialogTest, StringsToSignedAskTheExistingQuestionsAndUndoInOneStep) {
  Fill(1, {"-5", "abc", "300"});
  MarkSaved(form->document);
  SelectColumns(1, 1);
  // Two answers are needed: "abc" asks about the conversion, and a Yes to that does not stop "300"
  // from asking about its size.
  platform.answers = {Answer::Yes, Answer::Yes};
  EXPECT_EQ(Apply(2, "1"), ColumnTypeResult::Applied);
  EXPECT_EQ(
      platform.questions,
      (std::vector<std::string>{
          "Can't convert ASCIIZ string to Signed integer.\r\nThe data will be lost. To continue?",
          kTruncateQuestion}));
  // -5 fits one signed byte, while 300 keeps its low byte, 44.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"-5", "0", "44", "0", "0"}));
  EXPECT_EQ(Desc(1), (FieldDesc{1, FieldType::Signed}));
  EXPECT_EQ(platform.status[1], "0:4 Signed integer 1 byte(s)");

  // One undo brings back the texts and the descriptor together, which returns the document to its
  // saved state.
  form->history.Undo();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"-5", "abc", "300", "", ""}));
  EXPECT_EQ(Desc(1), (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(ColumnTypeDialogTest, SignedToHexKeepsTheBytesAndBackAgain) {
  SetFieldDesc(form->document, 0, {2, FieldType::SignedBE});
  Fill(1, {"-2", "258", "0", "0", "0"});
  SelectColumns(1, 1);
  // Item 7 is hex. The texts show the stored bytes, high byte first: -2 is FF FE and 258 is 01 02.
  // Nothing is lost, so no question comes up.
  EXPECT_EQ(Apply(7, "2"), ColumnTypeResult::Applied);
  EXPECT_EQ(platform.questions, std::vector<std::string>{});
  EXPECT_EQ(Column(1), (std::vector<std::string>{"FFFE", "0102", "0000", "0000", "0000"}));
  // Item 2 reads the same bytes with the low byte first, so the numbers differ from the start: FF
  // FE is now 0xFEFF, or -257, and 01 02 is 0x0201, or 513.
  EXPECT_EQ(Apply(2, "2"), ColumnTypeResult::Applied);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"-257", "513", "0", "0", "0"}));
}

}  // namespace
}  // namespace recedit::testing
