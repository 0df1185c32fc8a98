// Comparing the table with another record file: shading, summary, moving between differences,
// taking the other values, edits while comparing; and the editor against recedit-cli diff.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli_run.h"
#include "grid_selection.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Records of 4 + 6 + 4 = 14 bytes. FromCli spells the same layout as u4,s6,f4, and Shading and
// Shown walk three columns, so a change here has to be carried over there.
const std::vector<FieldDesc> kFields = {
    {4, FieldType::Unsigned}, {6, FieldType::Asciiz}, {4, FieldType::Float}};
const Rows kRows = {{"1", "ab", "0.5"}, {"2", "cd", "1"}, {"3", "ef", "2"}, {"4", "gh", "3"}};

// Puts one set of records in the form's table and another in a file, then compares them through
// the form. Indices differ by one between the two views: other[1][0] in a Rows value is the grid
// cell at column 1, row 2, since the grid's data starts at column 1, row 1.
class CompareTest : public RecordFileTest {
 protected:
  // The table holds rows (the open of a file without a field table takes the layout it has).
  void OpenRows(const Rows& rows) {
    SetLayout(kFields, 1);
    MarkSaved(form->document);
    Open(WriteRows("here.bin", rows));
  }
  std::string WriteRows(const char* name, const Rows& rows) {
    WriteFile(Path(name), EncodedRecords(kFields, rows));
    return Path(name);
  }
  // Compares through the menu's file dialog.
  void CompareWith(const std::string& path, std::optional<std::size_t> key = std::nullopt) {
    // The answer has to be waiting before the command runs, because the command asks for the file
    // itself. The key counts fields from 0, so 0 pairs records by their first field; without one,
    // rows can pair even where the first field differs.
    platform.fileDialogAnswers = {path};
    form->compare.CompareWithChosenFile({key});
  }
  [[nodiscard]] GridCell Current() const { return {form->grid.Col(), form->grid.Row()}; }
  [[nodiscard]] std::string HintOver(int col, int row) {
    // The hint is worked out by the mouse move, so that comes first. A hint not shown reads as
    // empty text, whatever string the grid still holds.
    form->grid.MouseMoved(GridCell{col, row});
    return form->grid.showHint ? form->grid.hint : "";
  }
  [[nodiscard]] CellShade Shade(int col, int row) const { return form->grid.ShadeOf(col, row); }
  // The shading of the first rows data rows (all of them by default), a letter a cell: c
  // changed, h only here, . neither.
  [[nodiscard]] std::vector<std::string> Shading(int rows = 0) const {
    std::vector<std::string> shading;
    for (int r = 1; r <= (rows > 0 ? rows : DataRows()); ++r) {
      std::string row;
      for (int c = 1; c <= 3; ++c) {
        const CellShade s = Shade(c, r);
        row += s == CellShade::Changed ? 'c' : s == CellShade::OnlyHere ? 'h' : '.';
      }
      shading.push_back(row);
    }
    return shading;
  }
  // Runs a whole edit as a user would. Hiding the editor is what ends it: until then the
  // comparison still shows the old state.
  void Type(int col, int row, const std::string& text) {
    form->grid.MakeCurrent({col, row});
    form->grid.ShowEditor();
    form->grid.EditorTextChanged(text);
    form->grid.HideEditor();
  }
  void SelectRows(int top, int bottom) { SelectWholeRows(form->grid, top, bottom); }
};

using Shades = std::vector<std::string>;

// Two cells in two records differ: other[1][1] is column 2 of row 2 and other[3][0] column 1 of
// row 4. With no key given, the changed first field is an ordinary difference, not a missing
// record.
TEST_F(CompareTest, ChangedCellsAreShadedWithTheOtherValueAsTheirHint) {
  OpenRows(kRows);
  Rows other = kRows;
  other[1][1] = "CD";
  other[3][0] = "175";
  CompareWith(WriteRows("there.bin", other));
  EXPECT_EQ(platform.status[0], "2 records differ, 0 only here, 0 only there");
  EXPECT_EQ(Shade(2, 2), CellShade::Changed);
  EXPECT_EQ(Shade(1, 4), CellShade::Changed);
  EXPECT_EQ(Shade(1, 2), CellShade::None);
  EXPECT_EQ(HintOver(1, 4), "other: 175");
  EXPECT_EQ(HintOver(2, 2), "other: CD");
  EXPECT_EQ(HintOver(1, 2), "");
  EXPECT_TRUE(platform.messages.empty());

  form->compare.StopComparing();
  EXPECT_EQ(Shade(2, 2), CellShade::None);
  EXPECT_EQ(HintOver(1, 4), "");
}

TEST_F(CompareTest, TheSameRecordsAreSaidSo) {
  OpenRows(kRows);
  CompareWith(WriteRows("there.bin", kRows));
  EXPECT_EQ(platform.status[0], "The files hold the same records.");
}

TEST_F(CompareTest, RecordsOnlyHereAreShadedAndOnlyThereCanBeAppended) {
  OpenRows(kRows);
  // By key: b lost key 2, gained key 9.
  CompareWith(WriteRows("there.bin", {kRows[0], kRows[2], {"9", "new", "7"}, kRows[3]}), 0);
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 1 only there");
  EXPECT_EQ(Shade(2, 2), CellShade::OnlyHere);
  EXPECT_EQ(Shade(2, 3), CellShade::None);

  // The record with key 9 goes to the end as row 5 and is paired at once, so the count of records
  // only there falls from 1 to 0. Undo takes the row out and gives the record back to that count.
  form->compare.InsertOtherRecords();
  EXPECT_EQ(DataRows(), 5);
  EXPECT_EQ(Row(5), (std::vector<std::string>{"9", "new", "7"}));
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 0 only there");
  form->history.Undo();
  EXPECT_EQ(DataRows(), 4);
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 1 only there");
}

// Differences lie at (3,1), (1,3) and (2,3), as column and row. Reading order goes along a row
// before moving down, so from (2,1) the next is (3,1). Passing the last or first one goes round to
// the other end and says so in the status; a plain move leaves the status empty.
TEST_F(CompareTest, NextAndPreviousDifferenceGoInReadingOrderAndWrap) {
  OpenRows(kRows);
  Rows other = kRows;
  other[0][2] = "-0.5";
  other[2][0] = "30";
  other[2][1] = "EF";
  CompareWith(WriteRows("there.bin", other));
  form->grid.MakeCurrent({2, 1});
  form->compare.MoveToDifference(SearchDirection::Forward);
  EXPECT_EQ(Current(), (GridCell{3, 1}));
  EXPECT_EQ(platform.status[0], "");
  form->compare.MoveToDifference(SearchDirection::Forward);
  EXPECT_EQ(Current(), (GridCell{1, 3}));
  form->compare.MoveToDifference(SearchDirection::Forward);
  EXPECT_EQ(Current(), (GridCell{2, 3}));
  form->compare.MoveToDifference(SearchDirection::Forward);
  EXPECT_EQ(Current(), (GridCell{3, 1}));
  EXPECT_EQ(platform.status[0], "Search wrapped");
  form->compare.MoveToDifference(SearchDirection::Backward);
  EXPECT_EQ(Current(), (GridCell{2, 3}));
  EXPECT_EQ(platform.status[0], "Search wrapped");
  form->compare.MoveToDifference(SearchDirection::Backward);
  EXPECT_EQ(Current(), (GridCell{1, 3}));
  EXPECT_EQ(platform.status[0], "");
  EXPECT_EQ(platform.beeps, 0);
}

// One beep comes from moving with no comparison running, the other from a comparison that found
// nothing. The current cell stays put in both cases.
TEST_F(CompareTest, NoDifferenceToMoveToBeeps) {
  OpenRows(kRows);
  form->compare.MoveToDifference(SearchDirection::Forward);
  CompareWith(WriteRows("there.bin", kRows));
  form->compare.MoveToDifference(SearchDirection::Backward);
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_EQ(Current(), (GridCell{1, 1}));
}

TEST_F(CompareTest, TakeOtherValueWritesTheSelectedChangedCellsAsOneStep) {
  OpenRows(kRows);
  Rows other = kRows;
  other[0][1] = "x";
  other[1][1] = "y";
  other[1][2] = "nan(0x7fc00001)";
  other[3][1] = "z";
  CompareWith(WriteRows("there.bin", other));
  // Covers columns 1 to 3 of rows 1 and 2, so the difference in row 4 stays and one differing
  // record is left. Unchanged cells inside the selection keep their value.
  form->grid.SetSelection({1, 1, 3, 2});
  form->compare.TakeOtherValue();
  EXPECT_EQ(Row(1), other[0]);
  EXPECT_EQ(Row(2), other[1]);
  EXPECT_EQ(Row(4), kRows[3]);
  EXPECT_EQ(form->document.UndoName(), "take other value");
  EXPECT_EQ(platform.status[0], "1 records differ, 0 only here, 0 only there");
  form->history.Undo();
  EXPECT_EQ(Row(2), kRows[1]);
  EXPECT_EQ(platform.status[0], "3 records differ, 0 only here, 0 only there");
  EXPECT_FALSE(form->document.CanUndo());
}

TEST_F(CompareTest, EditingWhileComparingUpdatesTheDifferencesOnceTheEditEnds) {
  OpenRows(kRows);
  Rows other = kRows;
  other[1][1] = "cx";
  CompareWith(WriteRows("there.bin", other));
  form->grid.MakeCurrent({2, 2});
  form->grid.ShowEditor();
  form->grid.EditorTextChanged("cx");
  // The text typed already equals the other file's, but the cell stays shaded while the editor is
  // open; only the end of the edit brings the comparison up to date.
  EXPECT_EQ(Shade(2, 2), CellShade::Changed);
  form->grid.HideEditor();
  EXPECT_EQ(Shade(2, 2), CellShade::None);
  EXPECT_EQ(platform.status[0], "The files hold the same records.");

  form->grid.MakeCurrent({1, 3});
  form->grid.ShowEditor();
  form->grid.EditorTextChanged("33");
  form->grid.HideEditor();
  EXPECT_EQ(Shade(1, 3), CellShade::Changed);
  EXPECT_EQ(HintOver(1, 3), "other: 3");
}

// Pairs made when the comparison started stay with their rows, whatever row numbers these get
// later. An inserted row has no partner and counts as only here; a deleted row leaves its partner
// behind as only there. Undo and redo have to bring back the pairs along with the cells.
TEST_F(CompareTest, TheShadingFollowsRowsInsertedDeletedAndMovedThroughUndo) {
  OpenRows(kRows);
  Rows other = kRows;
  other[0][0] = "10";
  other[2][1] = "EF";
  CompareWith(WriteRows("there.bin", other));
  const Shades compared = {"c..", "...", ".c.", "..."};
  EXPECT_EQ(Shading(), compared);

  SelectRows(2, 2);
  form->rowsColumns.InsertSelected();
  const Shades inserted = {"c..", "hhh", "...", ".c.", "..."};
  EXPECT_EQ(Shading(), inserted);
  EXPECT_EQ(platform.status[0], "2 records differ, 1 only here, 0 only there");
  SelectRows(1, 1);
  form->rowsColumns.DeleteSelected();
  const Shades deleted = {"hhh", "...", ".c.", "..."};
  EXPECT_EQ(Shading(), deleted);
  // Row 1 was one of the two differing records, so deleting it lowers that count from 2 to 1 and
  // adds its partner to those only there.
  EXPECT_EQ(platform.status[0], "1 records differ, 1 only here, 1 only there");
  // The deleted row's record stays only there: a row inserted now is a new one.
  SelectRows(4, 4);
  form->rowsColumns.InsertSelected();
  const Shades insertedAgain = {"hhh", "...", ".c.", "hhh", "..."};
  EXPECT_EQ(Shading(), insertedAgain);
  EXPECT_EQ(platform.status[0], "1 records differ, 2 only here, 1 only there");
  form->history.Undo();
  EXPECT_EQ(Shading(), deleted);
  form->history.Redo();
  EXPECT_EQ(Shading(), insertedAgain);
  EXPECT_EQ(platform.status[0], "1 records differ, 2 only here, 1 only there");
  form->history.Undo();
  EXPECT_EQ(Shading(), deleted);
  form->grid.MoveRow(3, 1);
  EXPECT_EQ(Shading(), (Shades{".c.", "hhh", "...", "..."}));

  form->history.Undo();
  EXPECT_EQ(Shading(), deleted);
  form->history.Undo();
  EXPECT_EQ(Shading(), inserted);
  EXPECT_EQ(platform.status[0], "2 records differ, 1 only here, 0 only there");
  form->history.Undo();
  EXPECT_EQ(Shading(), compared);
  EXPECT_EQ(platform.status[0], "2 records differ, 0 only here, 0 only there");
  form->history.Redo();
  EXPECT_EQ(Shading(), inserted);
}

TEST_F(CompareTest, ACellEditedAfterAnInsertIsComparedWithTheRecordOfItsRow) {
  OpenRows(kRows);
  Rows other = kRows;
  other[2][1] = "EF";
  CompareWith(WriteRows("there.bin", other));
  SelectRows(1, 1);
  form->rowsColumns.InsertSelected();
  // The insert pushed the third record down to row 4, so typing EF there has to meet the third
  // record of the other file and remove the difference.
  Type(2, 4, "EF");
  EXPECT_EQ(Shading(), (Shades{"hhh", "...", "...", "...", "..."}));
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 0 only there");
  Type(3, 2, "5");
  EXPECT_EQ(Shading(), (Shades{"hhh", "..c", "...", "...", "..."}));
  EXPECT_EQ(HintOver(3, 2), "other: 0.5");
  EXPECT_EQ(platform.status[0], "1 records differ, 1 only here, 0 only there");
}

TEST_F(CompareTest, SortedRowsTakeTheirShadingAlong) {
  const Rows rows = {{"3", "c", "1"}, {"1", "a", "2"}, {"2", "b", "3"}};
  OpenRows(rows);
  Rows other = rows;
  other[0][1] = "C";
  other[2][2] = "9";
  CompareWith(WriteRows("there.bin", other));
  form->grid.SetSelection({1, 1, 1, 1});
  form->dataView.SortBySelectedColumns(SortDirection::Ascending);
  // Sorting by the first field gives the keys 1, 2, 3, which were rows 2, 3 and 1. The shading of
  // old row 1 thus ends in row 3.
  EXPECT_EQ(Shading(), (Shades{"...", "..c", ".c."}));
  EXPECT_EQ(HintOver(2, 3), "other: C");
  form->history.Undo();
  EXPECT_EQ(Shading(), (Shades{".c.", "...", "..c"}));
  form->history.Redo();
  EXPECT_EQ(Shading(), (Shades{"...", "..c", ".c."}));
}

TEST_F(CompareTest, ByKeyRowsPairAnewWhenTheirKeysChangeAndReleaseTheirRecordsWhenDeleted) {
  OpenRows(kRows);
  // b lost key 2, gained key 9.
  CompareWith(WriteRows("there.bin", {kRows[0], kRows[2], {"9", "new", "7"}, kRows[3]}), 0);
  // With the key 9, row 2 finds the record that was only there. The remaining fields, cd and 1
  // against new and 7, differ, so both are shaded while the key itself matches.
  Type(1, 2, "9");
  EXPECT_EQ(Shading(), (Shades{"...", ".cc", "...", "..."}));
  EXPECT_EQ(HintOver(2, 2), "other: new");
  EXPECT_EQ(platform.status[0], "1 records differ, 0 only here, 0 only there");
  SelectRows(1, 1);
  form->rowsColumns.DeleteSelected();
  EXPECT_EQ(Shading(), (Shades{".cc", "...", "..."}));
  EXPECT_EQ(platform.status[0], "1 records differ, 0 only here, 1 only there");
  form->history.Undo();
  EXPECT_EQ(Shading(), (Shades{"...", ".cc", "...", "..."}));
  EXPECT_EQ(platform.status[0], "1 records differ, 0 only here, 0 only there");
  form->history.Undo();
  EXPECT_EQ(Shading(), (Shades{"...", "hhh", "...", "..."}));
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 1 only there");
}

TEST_F(CompareTest, NothingIsComparedWhileACommandIsHalfDone) {
  OpenRows(kRows);
  Rows other = kRows;
  other[2][1] = "EF";
  CompareWith(WriteRows("there.bin", other));
  const Shades before = Shading();
  const std::string summary = platform.status[0];
  // What the window shows whenever the document tells of a change not yet done.
  std::vector<std::pair<Shades, std::string>> halfDone;
  // The form's own listener is kept and called first, so the sample shows what the window makes of
  // the notification. Four rows are read because that is the number the comparison started with;
  // the row count itself may be changing.
  const auto listener = form->document.onChanged;
  form->document.onChanged = [&] {
    listener();
    if (form->document.Changing()) halfDone.emplace_back(Shading(4), platform.status[0]);
  };
  SelectRows(2, 2);
  form->rowsColumns.InsertSelected();
  // Without a sample taken in mid-change the loop would check nothing and still pass.
  ASSERT_FALSE(halfDone.empty());
  for (const auto& [shading, status] : halfDone) {
    EXPECT_EQ(shading, before);
    EXPECT_EQ(status, summary);
  }
  EXPECT_EQ(Shading(), (Shades{"...", "hhh", "...", ".c.", "..."}));
}

// With unique keys the pairs are the keys' own, however the rows came where they are: after
// any run of edits, the differences followed are those a comparison made anew finds.
class FollowedMatchesAnewTest : public CompareTest, public ::testing::WithParamInterface<int> {
 protected:
  // Every difference the comparison shows, and its summary.
  static std::vector<std::string> Shown(const TableComparison& comparison, int rows) {
    // The result is a list in a fixed order: summary, then rows from the top with their changed
    // cells, then the records only there by key. Two comparisons are equal only if they agree in
    // that order too.
    std::vector<std::string> shown{comparison.Summary()};
    for (int r = 1; r <= rows; ++r) {
      if (comparison.OnlyHere(r)) shown.push_back("only here " + std::to_string(r));
      for (int c = 1; c <= 3; ++c) {
        if (const std::string* other = comparison.OtherText(c, r)) {
          shown.push_back(std::to_string(r) + "," + std::to_string(c) + ": " + *other);
        }
      }
    }
    for (const auto& texts : comparison.OnlyThere()) shown.push_back("only there " + texts[0]);
    return shown;
  }
  [[nodiscard]] int KeyCount(const std::string& key) const {
    int count = 0;
    for (int r = 1; r <= DataRows(); ++r) count += form->grid.CellText(1, r) == key;
    return count;
  }
};

TEST_P(FollowedMatchesAnewTest, AfterAnyEdits) {
  OpenRows({{"1", "a", "1"}, {"2", "b", "2"}, {"3", "c", "3"}, {"4", "d", "4"}, {"5", "e", "5"}});
  const std::string there = WriteRows(
      "there.bin",
      {{"6", "f", "6"}, {"4", "D", "4"}, {"2", "b", "2"}, {"1", "a", "0"}, {"7", "g", "7"}});
  CompareWith(there, 0);
  // The seed is the test's parameter and the generator's sequence is fixed by the standard, so a
  // failing run can be repeated with the same edits.
  std::mt19937 random(static_cast<std::mt19937::result_type>(GetParam()));
  // Gives 0 to n - 1; n must not be 0, which is why the delete below leaves a last remaining row
  // alone.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 300; ++step) {
    const int rows = DataRows();
    const int row = 1 + pick(rows);
    switch (pick(8)) {
      case 0:
        // A key no other row has: one of the other file's, or a new one.
        if (const std::string key = std::to_string(pick(12)); KeyCount(key) == 0) {
          Type(1, row, key);
        }
        break;
      case 1:
        Type(2 + pick(2), row, std::string(1, static_cast<char>('a' + pick(8))));
        break;
      case 2:
        if (rows > 12) break;
        SelectRows(row, row + pick(2));
        form->rowsColumns.InsertSelected();
        break;
      case 3:
        SelectRows(row, row);
        if (rows > 1) form->rowsColumns.DeleteSelected();
        break;
      case 4:
        form->grid.MoveRow(row, 1 + pick(rows));
        break;
      case 5:
        form->grid.SetSelection({1 + pick(3), 1, 1, 1});
        form->dataView.SortBySelectedColumns(pick(2) ? SortDirection::Ascending : SortDirection::Descending);
        break;
      case 6:
        form->history.Undo();
        break;
      default:
        form->history.Redo();
        break;
    }
    ASSERT_TRUE(form->compare.comparison.has_value()) << platform.status[0];
    // Rows inserted, or their keys' typing undone, may share a key: each gets one of its own.
    for (int r = 1; r <= DataRows(); ++r) {
      // Keys alone decide the pairs only while no two rows share one, so duplicates are retyped
      // before comparing. The new key is 1000 + 100 * step + row, for example 1203 in step 2 at
      // row 3: far above the keys 0 to 11 drawn above, and different from step to step while row
      // numbers stay below 100.
      if (const std::string key = form->grid.CellText(1, r); KeyCount(key) > 1) {
        Type(1, r, std::to_string(1000 + 100 * step + r));
      }
    }
    // Starts from the file on disk and the same key field, with no knowledge of the edits, and so
    // gives the answer the followed comparison must reach.
    TableComparison anew(there, {0});
    anew.Run(form->document, form->settings.format);
    ASSERT_EQ(Shown(*form->compare.comparison, DataRows()), Shown(anew, DataRows())) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Compare, FollowedMatchesAnewTest, ::testing::Values(1, 2, 3));

TEST_F(CompareTest, FilesWhoseLayoutsDifferAreRefusedNamingTheDifference) {
  OpenRows(kRows);
  HeaderItems withTable;
  withTable.hasFieldTable = true;
  // The format now has a field table, so the file written below carries its own layout, with 8
  // bytes in field 2 against the table's 6. The mismatch ends in a message and no comparison.
  form->settings.format = withTable;
  const std::vector<FieldDesc> wider = {
      {4, FieldType::Unsigned}, {8, FieldType::Asciiz}, {4, FieldType::Float}};
  WriteFile(Path("there.bin"), Header(withTable, wider, 0).data + EncodedRecords(wider, kRows));
  CompareWith(Path("there.bin"));
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0],
            "The table and the file cannot be compared: field 2: the lengths "
            "differ: 6 and 8 bytes.\r\n" +
                Path("there.bin"));
  EXPECT_FALSE(form->compare.comparison.has_value());
}

TEST_F(CompareTest, AMissingFileIsReportedAndKeepsTheComparisonThere) {
  OpenRows(kRows);
  CompareWith(WriteRows("there.bin", kRows));
  CompareWith(Path("gone.bin"));
  EXPECT_EQ(MessageTexts().size(), 1u);
  ASSERT_TRUE(form->compare.comparison.has_value());
  EXPECT_EQ(form->compare.comparison->Path(), Path("there.bin"));
}

// The editor and recedit-cli diff find the same differences in the same pair of files.
class CompareMatchesCliTest : public CompareTest,
                              public ::testing::WithParamInterface<std::optional<std::size_t>> {
 protected:
  // (record of a, field, text of b) of the changed cells, the records only in a, and how many
  // only b has; records and fields from 1.
  using Differences = std::tuple<std::set<std::tuple<int, int, std::string>>, std::set<int>, int>;

  // Reads the comparison without checking that there is one, so the caller asserts that first.
  // Grid rows and columns count from 1, as the tool's output does, and need no shift.
  Differences FromEditor() const {
    Differences d;
    const auto& comparison = *form->compare.comparison;
    for (int r = 1; r <= DataRows(); ++r) {
      if (comparison.OnlyHere(r)) std::get<1>(d).insert(r);
      for (int c = 1; c <= DataCols(); ++c) {
        if (const std::string* other = comparison.OtherText(c, r)) {
          std::get<0>(d).insert({r, c, *other});
        }
      }
    }
    std::get<2>(d) = static_cast<int>(comparison.OnlyThere().size());
    return d;
  }

  Differences FromCli(const std::string& a, const std::string& b) {
    std::vector<std::string> args = {"diff", a, b, "--fields", "u4,s6,f4"};
    // The tool counts key fields from 1 and the parameter from 0, so 0 becomes --key 1.
    if (GetParam()) args.insert(args.end(), {"--key", std::to_string(*GetParam() + 1)});
    const std::string outPath = Path("diff.txt");
    const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::ostringstream printed, errors;
    cli::CliIo io{printed, errors, 0, fd, dir.string() + "/", "test"};
    EXPECT_EQ(cli::RunCli(args, io), 1);
    ::close(fd);
    EXPECT_EQ(errors.str(), "");
    Differences d;
    std::istringstream lines(ReadFile(outPath));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::istringstream split(line);
      for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
      // Lines are split at tabs. A changed line has the record of a in cell 1, the field in cell 3
      // and the text of b in cell 5; a line that is neither changed nor only-a is counted as a
      // record only in b.
      if (cells[0] == "changed") {
        std::get<0>(d).insert({std::stoi(cells[1]), std::stoi(cells[3]), cells[5]});
      } else if (cells[0] == "only-a") {
        std::get<1>(d).insert(std::stoi(cells[1]));
      } else {
        ++std::get<2>(d);
      }
    }
    return d;
  }
};

TEST_P(CompareMatchesCliTest, TheEditorAndTheToolFindTheSameDifferences) {
  // The rows hold awkward pairs: key 2 occurs twice on both sides, -0 stands beside 0, and nan
  // appears plain and with a payload. The editor and the tool have to judge these alike, whatever
  // the verdict is.
  const Rows a = {{"1", "ab", "0.5"},
                  {"2", "cd", "-0"},
                  {"2", "dd", "nan"},
                  {"4", "gh", "3"},
                  {"5", "ij", "4"}};
  const Rows b = {{"1", "ab", "0.25"}, {"2", "cd", "0"},   {"3", "ef", "nan(0x7fc00001)"},
                  {"2", "DD", "nan"},  {"6", "kl", "inf"}, {"7", "mn", "1"}};
  OpenRows(a);
  const std::string there = WriteRows("there.bin", b);
  CompareWith(there, GetParam());
  ASSERT_TRUE(form->compare.comparison.has_value());
  const Differences editor = FromEditor();
  // Keeps the comparison below from passing on two empty results; record 1 gives 0.25 against 0.5
  // with or without the key.
  EXPECT_FALSE(std::get<0>(editor).empty());
  EXPECT_EQ(editor, FromCli(Path("here.bin"), there));
}

INSTANTIATE_TEST_SUITE_P(Compare, CompareMatchesCliTest,
                         ::testing::Values(std::nullopt, std::optional<std::size_t>{0}));

}  // namespace
}  // namespace recedit::testing
