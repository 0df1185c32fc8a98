/*
 * Checks that bytes stored after the first zero of a string field survive opening, editing
 * elsewhere and saving, although the grid and the clipboard show only the text before that zero.
 * The fixture writes a small file of two records and opens it under a matching layout. Each save
 * case then runs one user action on the open grid, saves to a second file and compares it whole
 * with the expected records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "column_conversion.h"
#include "record_file_support.h"
#include "row_column_commands.h"

namespace recedit::testing {
namespace {

using namespace std::string_literals;

// Two records of a string field with bytes after its first zero, a number, and a string that
// shows nothing but holds a byte after its zero.
const std::vector<FieldDesc> kFields = {
    {8, FieldType::Asciiz}, {2, FieldType::Unsigned}, {4, FieldType::Asciiz}};
// Each string must fill its field exactly, 8, 2 and 4 bytes, or the later fields would be read
// from the wrong place. The s suffix keeps the zeros inside the literals. "full8byt" has no zero
// at all, so its text takes the whole field.
const std::vector<std::vector<std::string>> kRecords = {
    {"AB\0CD\0\0\0"s, FileBytes().U16(7).data, "\0\0\0Q"s},
    {"full8byt"s, FileBytes().U16(9).data, "xy\0z"s},
};

// Joins the fields without padding or separators, so expected records must spell out their
// trailing zeros.
std::string FileOf(const std::vector<std::vector<std::string>>& records) {
  std::string bytes;
  for (const auto& record : records) {
    for (const std::string& field : record) bytes += field;
  }
  return bytes;
}

class BytesAfterZeroTest : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    form->Settings().format = HeaderItems{};
    // The layout has to be in place before the open, which splits the file's bytes by it.
    SetLayout(kFields, 2);
    WriteFile(Path("in.bin"), FileOf(kRecords));
    // An answer is queued only if setting the layout left the content modified, so that no unused
    // one is left over for a case.
    if (form->Content().Modified()) platform.answers = {Answer::No};
    Open(Path("in.bin"));
    // A fatal failure here keeps the test body from running on a file that did not open cleanly.
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  }

 public:
  // For the cases' actions.
  using RecordFileTest::form;
  GridModel& grid() { return form->Grid(); }
  // Each text is the editor's whole content after a change, not an addition to it: {"ABC", "AB"}
  // is a letter typed and then deleted. The cell is chosen before the editor opens, and hiding the
  // editor ends the edit.
  void TypeInto(int col, int row, const std::vector<std::string>& texts) {
    grid().SetCol(col);
    grid().SetRow(row);
    grid().ShowEditor();
    for (const std::string& text : texts) grid().EditorTextChanged(text);
    grid().HideEditor();
  }
};

TEST_F(BytesAfterZeroTest, EveryReaderSeesTheTextBeforeTheZero) {
  EXPECT_EQ(grid().Cell(1, 1), "AB");
  EXPECT_EQ(grid().Cell(3, 1), "");
  EXPECT_EQ(grid().Cell(3, 2), "xy");
  grid().SetSelection({1, 1, 3, 1});
  form->Clipboard().Copy();
  // The third cell shows nothing, so the copy ends with the tab before it; the hidden Q must not
  // appear.
  EXPECT_EQ(platform.clipboard, "AB\t7\t");
  EXPECT_FALSE(form->Content().Modified());
}

// What the user does after the open, and the records the save then writes.
struct SaveCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(BytesAfterZeroTest&)> act;
  std::vector<std::vector<std::string>> records;
};

class BytesAfterZeroSaveTest : public BytesAfterZeroTest,
                               public ::testing::WithParamInterface<SaveCase> {};

TEST_P(BytesAfterZeroSaveTest, TheSaveWritesBackEveryByteTheUserDidNotChange) {
  GetParam().act(*this);
  Save(Path("out.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(Path("out.bin")), FileOf(GetParam().records));
}

// Moved and inserted columns must carry the hidden bytes along, and a new column is expected as 32
// zero bytes per record. CellRetypedWhole is the counterpart: typing XY over the cell clears the
// old CD, leaving XY and six zeros.
INSTANTIATE_TEST_SUITE_P(
    AfterOpening, BytesAfterZeroSaveTest,
    ::testing::Values(
        SaveCase{"Unchanged", [](BytesAfterZeroTest&) {}, kRecords},
        SaveCase{"AnotherCellOfTheRowEdited",
                 [](BytesAfterZeroTest& t) { t.TypeInto(2, 1, {"8"}); },
                 {{kRecords[0][0], FileBytes().U16(8).data, kRecords[0][2]}, kRecords[1]}},
        SaveCase{"ColumnMoved",
                 [](BytesAfterZeroTest& t) { t.grid().MoveColumn(1, 3); },
                 {{kRecords[0][1], kRecords[0][2], kRecords[0][0]},
                  {kRecords[1][1], kRecords[1][2], kRecords[1][0]}}},
        SaveCase{
            "ColumnInsertedBefore",
            [](BytesAfterZeroTest& t) { (void)InsertColumns(WritableDocument(*t.form), 1, 1); },
            {{std::string(32, '\0'), kRecords[0][0], kRecords[0][1], kRecords[0][2]},
             {std::string(32, '\0'), kRecords[1][0], kRecords[1][1], kRecords[1][2]}}},
        SaveCase{"StringColumnWidened",
                 [](BytesAfterZeroTest& t) {
                   // Going from 8 to 10 bytes loses nothing, so a question here fails the test.
                   // The returned answer only satisfies the signature.
                   const AskUser noQuestion = [](const std::string&, QuestionButtons) {
                     ADD_FAILURE() << "asked";
                     return Answer::No;
                   };
                   (void)ConvertColumns(WritableDocument(*t.form), 1, 1, FieldType::Asciiz, 10,
                                        noQuestion);
                 },
                 {{"AB\0CD\0\0\0\0\0"s, kRecords[0][1], kRecords[0][2]},
                  {"full8byt\0\0"s, kRecords[1][1], kRecords[1][2]}}},
        SaveCase{"EditOfTheCellUndone",
                 [](BytesAfterZeroTest& t) {
                   // Undo must restore the field's bytes, not just the visible AB, or CD would be
                   // missing from the save.
                   t.TypeInto(1, 1, {"XY"});
                   t.form->UndoRedo().Undo();
                 },
                 kRecords},
        SaveCase{"EditRedoneAndUndoneAgain",
                 [](BytesAfterZeroTest& t) {
                   t.TypeInto(1, 1, {"XY"});
                   t.form->UndoRedo().Undo();
                   t.form->UndoRedo().Redo();
                   // The second undo shows that redo, too, keeps the original bytes for going
                   // back.
                   t.form->UndoRedo().Undo();
                 },
                 kRecords},
        SaveCase{"EditEndingWithTheTextItStartedWith",
                 [](BytesAfterZeroTest& t) {
                   // The text passes through ABC and returns to AB, so the edit must count as no
                   // change: nothing modified, nothing to undo, and CD still in place.
                   t.TypeInto(1, 1, {"ABC", "AB"});
                   EXPECT_FALSE(t.form->Content().Modified());
                   EXPECT_FALSE(t.form->Content().CanUndo());
                 },
                 kRecords},
        SaveCase{"CellRetypedWhole",
                 [](BytesAfterZeroTest& t) { t.TypeInto(1, 1, {"XY"}); },
                 {{"XY\0\0\0\0\0\0"s, kRecords[0][1], kRecords[0][2]}, kRecords[1]}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
