/*
 * Drives copy, cut and paste of an editor window against a fake platform, whose clipboard and
 * queued answers the tests set and whose questions, messages and beeps they read back. The fixture
 * starts from a small table marked as saved, so Modified() later tells whether the operation
 * changed it. A paste first settles where the text goes, then examines its values, and writes
 * cells last, so answers are queued in that order before the paste begins. Grid row 0 and column 0
 * hold headers and data cells count from 1, while the document's field indexes count from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"
#include "table_snapshot.h"

namespace recedit::testing {
namespace {

// The tests compare whole questions, so the wording and the CR LF must match the editor's text
// character for character.
const std::string kPlaceQuestion =
    "The datas are not located in the table.\r\nTo expand the table?";
// The text names the source and the target type, so it fits letters pasted into the unsigned
// column.
const std::string kConversionQuestion =
    "Can't convert ASCIIZ string to Unsigned integer.\r\nThe data will be lost. To continue?";
// Asked when a value needs more room than its field has, such as 40 characters for a 32-byte
// string or 300 for a 1-byte number.
const std::string kSizeQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

// Pasting starts at the grid's current cell, and the expected selections are given as left, top,
// right, bottom in grid coordinates.
class ClipboardTest : public FormTest {
 protected:
  // 3 fields by 4 records: a 32-byte string, a 1-byte unsigned, a 32-byte string; every data
  // cell holds "keep" ("9" in the unsigned column).
  void SetUp() override {
    // Build works on the form, so the base set-up has to run first.
    FormTest::SetUp();
    Build(3, 4);
  }
  void Build(int fields, int records) {
    ASSERT_TRUE(Resize(form->document, fields, records));
    // Field index 1 is grid column 2. The fill below gives that column "9" because "keep" is not a
    // number.
    SetFieldDesc(form->document, 1, {1, FieldType::Unsigned});
    FillCells(form->document, fields, records,
              [](int c, int) { return std::string(c == 2 ? "9" : "keep"); });
    // Filling the cells counts as a change; marking the document saved afterwards lets a test
    // assert that a refused operation left it unmodified.
    MarkSaved(form->document);
  }
  GridModel& grid() { return form->grid; }
  // The paste goes through Shift+Insert rather than PasteIfEnabled, because the key also pastes an
  // empty text, which the menu path refuses with a beep. The answers must be queued before this
  // call, since the questions come up inside it.
  void PasteAt(int col, int row, std::string text) {
    grid().SetCol(col);
    grid().SetRow(row);
    platform.clipboard = std::move(text);
    form->keys.KeyDown(GridKey::Insert, {.shift = true});
  }
  GridCell Current() { return {grid().Col(), grid().Row()}; }
};

// --- Copy and cut -------------------------------------------------------------------------------

TEST_F(ClipboardTest, CopyJoinsCellsByTabAndRowsByCrLfWithNothingAfterTheLast) {
  SetCellText(form->document, 1, 1, "a");
  SetCellText(form->document, 2, 1, "b");
  SetCellText(form->document, 1, 2, "c");
  SetCellText(form->document, 2, 2, "d");
  // The block is 2 by 2, so the expected text has one TAB inside each line and a single CR LF
  // between the lines.
  grid().SetSelection({1, 1, 2, 2});
  form->clipboard.Copy();
  EXPECT_EQ(platform.clipboard, "a\tb\r\nc\td");
  EXPECT_EQ(grid().Selection(), (GridRect{1, 1, 2, 2}));  // Ctrl held: no collapse
}

TEST_F(ClipboardTest, CopyingOneEmptyCellPutsTheEmptyTextAndDisablesPaste) {
  SetCellText(form->document, 1, 1, "");
  form->clipboard.Copy();
  EXPECT_EQ(platform.clipboard, "");
  // The menu state is worked out when the Edit menu opens, so this call must come before paste is
  // read.
  form->menus.EditMenuOpening();
  EXPECT_FALSE(form->menus.paste);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ClipboardTest, CopiesOfWholeRowsAndColumnsCarryTheirHeaderNumbers) {
  // Releasing the mouse on a row header selects the whole row with its header cell. Headers count
  // from 0, so grid row 3 is copied with the number 2 in front.
  form->selection.HeaderReleased(GridCell{0, 3});
  form->clipboard.Copy();
  EXPECT_EQ(platform.clipboard, "2\tkeep\t9\tkeep");
  // A whole column brings its header as the first line: grid column 2 gives "1", then the four
  // records' "9".
  form->selection.HeaderReleased(GridCell{2, 0});
  form->clipboard.Copy();
  EXPECT_EQ(platform.clipboard, "1\r\n9\r\n9\r\n9\r\n9");
}

TEST_F(ClipboardTest, CutClearsTheCellsOnlyOnceTheClipboardHoldsTheirText) {
  grid().SetSelection({1, 1, 2, 1});
  // The fake refuses the text, so Cut has to report the error and keep the cells; clearing them
  // first would lose the data.
  platform.clipboardTakesText = false;
  form->clipboard.Cut();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "The clipboard did not take the text.");
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_EQ(grid().Cell(1, 1), "keep");
  EXPECT_FALSE(form->document.Modified());

  // The same selection is still in place, so the second Cut works on the same two cells.
  platform.clipboardTakesText = true;
  form->clipboard.Cut();
  EXPECT_EQ(platform.clipboard, "keep\t9");
  EXPECT_EQ(grid().Cell(1, 1), "");
  EXPECT_EQ(grid().Cell(2, 1), "");  // empty, not "0"
  EXPECT_TRUE(form->document.Modified());
}

// --- Paste: the text's layout -------------------------------------------------------------------

TEST_F(ClipboardTest, PastedTextIsSplitIntoLinesAndCells) {
  struct Case {
    const char* name;
    std::string text;
    GridCell start;
    std::vector<std::pair<GridCell, std::string>> cells;
    GridRect selection;
  };
  // Each case lists the start cell, the cells to check and the final selection as left, top,
  // right, bottom. The right edge comes from the last line, not the widest: "a TAB 1 TAB c"
  // followed by "d" reaches column 3 in row 1 but selects only column 1 over rows 1 and 2. An
  // empty cell becomes "" in a string column and "0" in the unsigned one. The zero-byte case
  // passes the length 7, because the string would otherwise end at its zero before the paste saw
  // it.
  const std::vector<Case> cases = {
      {"closing TAB adds no cell", "x\t", {1, 1}, {{{1, 1}, "x"}, {{2, 1}, "9"}}, {1, 1, 1, 1}},
      {"TAB TAB gives an empty cell",
       "x\t\ty",
       {1, 1},
       {{{1, 1}, "x"}, {{2, 1}, "0"}, {{3, 1}, "y"}},
       {1, 1, 3, 1}},
      {"empty line in a string column",
       "a\r\n\r\nb",
       {1, 1},
       {{{1, 1}, "a"}, {{1, 2}, ""}, {{1, 3}, "b"}},
       {1, 1, 1, 3}},
      {"empty line in an unsigned column",
       "1\n\n2",
       {2, 1},
       {{{2, 1}, "1"}, {{2, 2}, "0"}, {{2, 3}, "2"}},
       {2, 1, 2, 3}},
      {"CR LF after the last line adds none",
       "a\r\n",
       {1, 2},
       {{{1, 2}, "a"}, {{1, 3}, "keep"}},
       {1, 2, 1, 2}},
      {"the empty text is one empty cell",
       "",
       {3, 2},
       {{{3, 2}, ""}, {{3, 3}, "keep"}},
       {3, 2, 3, 2}},
      {"the corner is in the last line",
       "a\t1\tc\nd",
       {1, 1},
       {{{3, 1}, "c"}, {{1, 2}, "d"}, {{2, 2}, "9"}},
       {1, 1, 1, 2}},
      {"text ends at a zero byte",
       std::string("ab\0cd\ne", 7),
       {1, 1},
       {{{1, 1}, "ab"}, {{1, 2}, "keep"}},
       {1, 1, 1, 1}},
      {"blanks and hex convert",
       " 1 2\t$1F",
       {2, 1},
       {{{2, 1}, "12"}, {{3, 1}, "$1F"}},
       {2, 1, 3, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The table is set up again for each case, so cells pasted by an earlier case cannot satisfy
    // the "keep" and "9" checks.
    Start({});
    Build(3, 4);
    PasteAt(k.start.col, k.start.row, k.text);
    for (const auto& [cell, text] : k.cells) {
      EXPECT_EQ(grid().Cell(cell.col, cell.row), text) << cell.col << "," << cell.row;
    }
    EXPECT_EQ(grid().Selection(), k.selection);
    // The anchor is the top left corner, where the paste began, so the current cell is the
    // opposite corner.
    EXPECT_EQ(grid().Anchor(), (GridCell{k.selection.left, k.selection.top}));
    EXPECT_TRUE(platform.questions.empty());
  }
}

TEST_F(ClipboardTest, AFinalSelectionSpansTheBlockAndShowsTheCurrentCell) {
  Start({});
  Build(5, 10);
  // Build made this column a 1-byte number; as a string column it takes "a" and "d" without a
  // conversion question.
  SetFieldDesc(form->document, 1, {32, FieldType::Asciiz});
  PasteAt(2, 4, "a\tb\tc\r\nd\te\tf");
  EXPECT_EQ(grid().Anchor(), (GridCell{2, 4}));
  // Three cells from column 2 and two lines from row 4 end at column 4, row 5. The status line
  // counts from 0 and so shows the same cell as 3:4.
  EXPECT_EQ(Current(), (GridCell{4, 5}));
  EXPECT_EQ(platform.status[1], "3:4 ASCIIZ string 32 byte(s)");
  EXPECT_EQ(grid().Cell(4, 5), "f");
  EXPECT_TRUE(form->document.Modified());
}

TEST_F(ClipboardTest, TwentyLinesInsideTheTableAskNothing) {
  Start({});
  Build(5, 100);
  std::string text;
  // Every line ends in CR LF, the twentieth too. That last line break must not add a line, which
  // is why row 21 still holds "keep" and the current cell is in row 20.
  for (int i = 0; i < 20; ++i) text += "line" + std::to_string(i) + "\r\n";
  PasteAt(1, 1, text);
  EXPECT_TRUE(platform.questions.empty());
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(grid().Cell(1, r), "line" + std::to_string(r - 1));
  EXPECT_EQ(grid().Cell(1, 21), "keep");
  EXPECT_EQ(Current(), (GridCell{1, 20}));
}

// A clipboard without text, or one that cannot be read, pastes nothing, from the menu (Ctrl+V)
// as from Shift+Insert: the first only beeps, the second is reported once.
TEST_F(ClipboardTest, APasteFindingNoTextChangesNothing) {
  struct Case {
    const char* name;
    bool readable;
    bool fromMenu;
  };
  for (const Case& k :
       {Case{"no text, menu", true, true}, Case{"no text, key", true, false},
        Case{"unreadable, menu", false, true}, Case{"unreadable, key", false, false}}) {
    SCOPED_TRACE(k.name);
    // A new platform clears the beeps and messages, so the counts below belong to this case alone.
    platform = FakePlatform();
    platform.clipboard.reset();
    platform.clipboardReadable = k.readable;
    grid().SetCol(2);
    grid().SetRow(2);
    const TableSnapshot before = Snapshot(*form, 4, 5);
    // The undo name is compared as well, because a paste that changes no cell could still leave an
    // undo step behind.
    const std::string undo = form->document.UndoName();
    if (k.fromMenu) {
      form->clipboard.PasteIfEnabled();
    } else {
      form->keys.KeyDown(GridKey::Insert, {.shift = true});
    }
    ExpectSameTable(before, Snapshot(*form, 4, 5));
    EXPECT_FALSE(form->document.Modified());
    EXPECT_EQ(form->document.UndoName(), undo);
    if (k.readable) {
      EXPECT_EQ(platform.beeps, 1);
      EXPECT_TRUE(platform.messages.empty());
    } else {
      ASSERT_EQ(platform.messages.size(), 1u);
      EXPECT_EQ(platform.messages[0].text, "The clipboard cannot be read.");
      EXPECT_EQ(platform.messages[0].title, "Error");
    }
  }
}

// The Paste item is disabled for an empty text too: its key only beeps then. Shift+Insert, which
// has no item, still pastes the empty text.
TEST_F(ClipboardTest, AnEmptyTextIsPastedOnlyByShiftInsert) {
  platform.clipboard = "";
  grid().SetCol(2);
  grid().SetRow(2);
  // The menu path beeps and leaves "9" in place. The key then pastes the empty text into the same
  // cell, which the unsigned column turns into "0".
  form->clipboard.PasteIfEnabled();
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(grid().Cell(2, 2), "9");
  form->keys.KeyDown(GridKey::Insert, {.shift = true});
  EXPECT_EQ(grid().Cell(2, 2), "0");
  EXPECT_TRUE(platform.messages.empty());
}

// The clipboard is read anew in every pass: when another program empties it while a question is
// up, the paste ends there with nothing changed.
TEST_F(ClipboardTest, AClipboardEmptiedDuringAQuestionEndsThePaste) {
  platform.answers = {Answer::Yes};
  grid().SetCol(2);
  grid().SetRow(2);
  platform.clipboard = "ab";
  // The callback runs while the conversion question for "ab" is up. The answer is Yes, so the
  // cells stay unchanged because the next read finds no text, which also explains the one beep.
  platform.whileAsking = [this] { platform.clipboard.reset(); };
  const TableSnapshot before = Snapshot(*form, 4, 5);
  form->clipboard.PasteIfEnabled();
  ExpectSameTable(before, Snapshot(*form, 4, 5));
  EXPECT_EQ(platform.questions, std::vector<std::string>{kConversionQuestion});
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_TRUE(platform.messages.empty());
}

// --- Paste: growing the table -------------------------------------------------------------------

TEST_F(ClipboardTest, LinesBeyondTheLastRowAskAndGrowTheTableOnYes) {
  platform.answers = {Answer::Yes};
  // Row 4 is the last record, so "b" and "c" fall on rows 5 and 6. One Yes covers both, and
  // RowCount becomes 7: six records and the header row.
  PasteAt(1, 4, "a\nb\nc");
  EXPECT_EQ(platform.questions, (std::vector<std::string>{kPlaceQuestion}));
  EXPECT_EQ(grid().RowCount(), 7);
  EXPECT_EQ(grid().Cell(1, 5), "b");
  EXPECT_EQ(grid().Cell(1, 6), "c");
  EXPECT_EQ(grid().Cell(0, 6), "5");
  EXPECT_EQ(grid().Cell(2, 6), "");  // the new rows' other cells are not written
  EXPECT_EQ(grid().Selection(), (GridRect{1, 4, 1, 6}));
}

TEST_F(ClipboardTest, NoToEveryPlaceQuestionWritesOnlyWhatIsInsideAndKeepsTheCornerInside) {
  // After a No the next place beyond the edge asks again, so the two lines below the table need
  // two answers. A Yes would have settled the matter at once.
  platform.answers = {Answer::No, Answer::No};
  PasteAt(1, 4, "a\nb\nc");
  EXPECT_EQ(platform.questions.size(), 2u);
  EXPECT_EQ(grid().RowCount(), 5);
  EXPECT_EQ(grid().Cell(1, 4), "a");
  // Row 5 lies outside the table, and the grid gives an empty text for it.
  EXPECT_EQ(grid().Cell(1, 5), "");
  EXPECT_EQ(grid().Selection(), (GridRect{1, 4, 1, 4}));

  platform.answers = {Answer::No, Answer::No};
  PasteAt(2, 1, "7\t8\t9\t10");
  // The list keeps the two questions of the first paste; "9" and "10", beyond column 3, add two
  // more.
  EXPECT_EQ(platform.questions.size(), 4u);
  EXPECT_EQ(grid().ColCount(), 4);
  EXPECT_EQ(grid().Cell(3, 1), "8");
  EXPECT_EQ(grid().Cell(4, 1), "");
  EXPECT_EQ(grid().Selection(), (GridRect{2, 1, 3, 1}));
}

// A text that is not pasted is still examined: the first cell beyond the last column.
TEST_F(ClipboardTest, AfterNoToThePlaceTheFirstCellBeyondIsStillExaminedForSize) {
  const std::string text = "a\t" + std::string(40, 'L');
  // The No keeps the 40 characters out of the table, yet their size still needs a Yes before "a"
  // is written. A No there would drop the whole paste, as a case further down shows.
  platform.answers = {Answer::No, Answer::Yes};
  PasteAt(3, 1, text);
  EXPECT_EQ(platform.questions, (std::vector<std::string>{kPlaceQuestion, kSizeQuestion}));
  EXPECT_EQ(grid().Cell(3, 1), "a");
  EXPECT_EQ(grid().Cell(4, 1), "");
  EXPECT_EQ(grid().ColCount(), 4);
  EXPECT_EQ(grid().Selection(), (GridRect{3, 1, 3, 1}));
}

TEST_F(ClipboardTest, CellsBeyondTheLastColumnGrowItByDefaultStringColumns) {
  platform.answers = {Answer::Yes};
  PasteAt(3, 2, "x\ty\tz");
  // "y" and "z" need two more fields, so ColCount is five fields and the header column. The new
  // fields have indexes 3 and 4.
  EXPECT_EQ(grid().ColCount(), 6);
  EXPECT_EQ(form->document.Fields()[3], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(form->document.Fields()[4], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(grid().Cell(5, 2), "z");
  EXPECT_EQ(grid().Cell(5, 0), "4");
  EXPECT_EQ(grid().Selection(), (GridRect{3, 2, 5, 2}));
}

TEST_F(ClipboardTest, GrowingBeyond65535FieldsIsRefusedBeforeAnythingChanges) {
  const TableSnapshot before = Snapshot(*form);
  // The Yes agrees to the growth; the limit is checked after it and before any cell or field
  // changes.
  platform.answers = {Answer::Yes};
  PasteAt(1, 1, std::string(65535, '\t') + "x");  // 65536 cells from column 1
  ExpectSameTable(before, Snapshot(*form));
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "A table can have at most 65535 fields.");

  platform.answers = {Answer::Yes};
  PasteAt(1, 1, std::string(65534, '\t') + "x");  // exactly 65535
  // ColCount includes the header column, so 65535 fields give 65536.
  EXPECT_EQ(grid().ColCount(), 65536);
  EXPECT_EQ(grid().Cell(65535, 1), "x");
}

// --- Paste: values ------------------------------------------------------------------------------

// A pasted cell ends holding the text of the bytes a save writes for it, as typing leaves it.
TEST_F(ClipboardTest, PastedTextsOfTheNewerTypesEndAsTheTextOfTheirBytes) {
  SetFieldDesc(form->document, 0, {2, FieldType::Hex});
  SetFieldDesc(form->document, 2, {4, FieldType::Float});
  MarkSaved(form->document);
  // Hex "ab" is one byte and is filled up to the field's two as "AB00". The long decimal is
  // rounded to the nearest 4-byte float, whose text is "0.1". Neither asks a question. The second
  // line starts with two empty cells, so the hex field becomes "0000".
  PasteAt(1, 1, "ab\t7\t0.10000000001\r\n\t\t-0");
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(grid().Cell(1, 1), "AB00");
  EXPECT_EQ(grid().Cell(3, 1), "0.1");
  EXPECT_EQ(grid().Cell(1, 2), "0000");
  EXPECT_EQ(grid().Cell(3, 2), "-0");
}

TEST_F(ClipboardTest, TheConversionQuestionIsAskedOncePerPaste) {
  // One Yes is queued for two values that do not convert; it covers "xyz" as well, and both become
  // "0".
  platform.answers = {Answer::Yes};
  PasteAt(2, 1, "abc\nxyz");
  EXPECT_EQ(platform.questions, (std::vector<std::string>{kConversionQuestion}));
  EXPECT_EQ(grid().Cell(2, 1), "0");
  EXPECT_EQ(grid().Cell(2, 2), "0");
}

TEST_F(ClipboardTest, ATooLongTextIsCutAfterYes) {
  platform.answers = {Answer::Yes};
  PasteAt(1, 1, std::string(40, 'x') + "\nshort");
  EXPECT_EQ(platform.questions, (std::vector<std::string>{kSizeQuestion}));
  // A 32-byte string keeps 31 characters, as the last byte is left for the closing zero.
  EXPECT_EQ(grid().Cell(1, 1), std::string(31, 'x'));
  EXPECT_EQ(grid().Cell(1, 2), "short");

  platform.answers = {Answer::Yes};
  // 300 is 256 + 44, so one byte keeps 44.
  PasteAt(2, 3, "300");
  EXPECT_EQ(grid().Cell(2, 3), "44");  // the low byte
}

// Cells below the table are examined as strings, so letters for an unsigned column there ask
// nothing and become the conversion's failure result.
TEST_F(ClipboardTest, LettersForAnUnsignedColumnInAddedRowsBecomeZeroWithoutAConversionQuestion) {
  platform.answers = {Answer::Yes};
  PasteAt(2, 4, "5\nabc");
  EXPECT_EQ(platform.questions, (std::vector<std::string>{kPlaceQuestion}));
  EXPECT_EQ(grid().Cell(2, 4), "5");
  EXPECT_EQ(grid().Cell(2, 5), "0");
}

// Yes to cutting a value ends the examination: a later value that does not convert asks nothing.
TEST_F(ClipboardTest, AfterYesToTruncationNothingMoreIsAsked) {
  platform.answers = {Answer::Yes};
  // "999" is the first value and asks about its size. After the Yes, "abc" and "xyz" become "0"
  // unasked, and the numbers keep their low bytes: 999 - 768 = 231 and 1000 - 768 = 232.
  PasteAt(2, 1, "999\nabc\n1000\nxyz");
  EXPECT_EQ(platform.questions, (std::vector<std::string>{kSizeQuestion}));
  EXPECT_EQ(grid().Cell(2, 1), "231");
  EXPECT_EQ(grid().Cell(2, 2), "0");
  EXPECT_EQ(grid().Cell(2, 3), "232");
  EXPECT_EQ(grid().Cell(2, 4), "0");
}

TEST_F(ClipboardTest, NoOrCancelToAnyQuestionLeavesTheTableExactlyAsItWas) {
  struct Case {
    const char* name;
    GridCell start;
    std::string text;
    std::vector<Answer> answers;
  };
  // The cases stop a paste at different points: at the place, at a value inside the table, at a
  // cell left out by a No, and at a cell in rows agreed to but not yet added. The last one shows
  // that Yes to a conversion does not end the examination: "999" still asks about its size.
  const std::vector<Case> cases = {
      {"Cancel to the place", {1, 4}, "a\nb", {Answer::Cancel}},
      {"No, then Cancel to the place", {1, 4}, "a\nb\nc", {Answer::No, Answer::Cancel}},
      {"No to the conversion", {2, 1}, "1\nabc", {Answer::No}},
      {"No to the size", {1, 1}, "a\n" + std::string(40, 'x'), {Answer::No}},
      {"No to the size of a cell left out",
       {3, 1},
       "a\t" + std::string(40, 'x'),
       {Answer::No, Answer::No}},
      {"No to the size of a cell below the table",
       {1, 4},
       "a\n" + std::string(40, 'x'),
       {Answer::Yes, Answer::No}},
      {"No to the size after Yes to the conversion", {2, 1}, "abc\n999", {Answer::Yes, Answer::No}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Start({});
    // Replacing the platform empties the question list, so its size can be compared with the
    // number of answers.
    platform = FakePlatform();
    Build(3, 4);
    grid().SetCol(k.start.col);
    grid().SetRow(k.start.row);
    const TableSnapshot before = Snapshot(*form);
    // The selection and status line are kept too, because a declined paste must not move the
    // current cell.
    const GridRect selection = grid().Selection();
    const std::string status = platform.status[1];
    platform.answers = {k.answers.begin(), k.answers.end()};
    platform.clipboard = k.text;
    form->clipboard.PasteIfEnabled();
    EXPECT_EQ(platform.questions.size(), k.answers.size());
    // Together with the count above, this proves that the paste asked exactly as often as the case
    // has answers.
    EXPECT_EQ(platform.unansweredQuestions, 0);
    ExpectSameTable(before, Snapshot(*form));
    EXPECT_EQ(grid().Selection(), selection);
    EXPECT_EQ(platform.status[1], status);
  }
}

// The place question offers Cancel; the value questions only Yes and No.
TEST_F(ClipboardTest, PlaceAsksYesNoCancelAndValuesAskYesNo) {
  // Records the buttons of each question and passes it on, so the queued answers and the question
  // list work as in the base class.
  struct ButtonsPlatform : FakePlatform {
    std::vector<QuestionButtons> buttons;
    Answer Ask(const std::string& text, QuestionButtons b) override {
      buttons.push_back(b);
      return FakePlatform::Ask(text, b);
    }
  } buttonsPlatform;
  // The fixture's form is tied to its own platform, so this test opens a second window on the
  // recording one.
  EditorWindow other(buttonsPlatform, Path("recedit"), {});
  other.Start();
  SetFieldDesc(other.document, 0, {1, FieldType::Unsigned});
  other.grid.SetRow(5);
  // "z" falls on row 6, below the table, and brings up the place question. That question comes
  // before the one about "abc", although "abc" stands earlier in the text, because the place is
  // settled before the values are examined.
  buttonsPlatform.clipboard = "abc\t" + std::string(40, 'x') + "\nz";
  buttonsPlatform.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  other.clipboard.PasteIfEnabled();
  EXPECT_EQ(buttonsPlatform.questions,
            (std::vector<std::string>{kPlaceQuestion, kConversionQuestion, kSizeQuestion}));
  EXPECT_EQ(buttonsPlatform.buttons,
            (std::vector<QuestionButtons>{QuestionButtons::YesNoCancel, QuestionButtons::YesNo,
                                          QuestionButtons::YesNo}));
  EXPECT_EQ(other.grid.Cell(1, 5), "0");
  EXPECT_EQ(other.grid.Cell(2, 5), std::string(31, 'x'));
  EXPECT_EQ(other.grid.Cell(1, 6), "0");  // 'z' did not convert
}

}  // namespace
}  // namespace recedit::testing
