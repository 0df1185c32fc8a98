// Comparing the table with another record file: shading, summary, moving between differences,
// taking the other values, edits while comparing; and the editor against recedit-cli diff.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli_run.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::vector<TFieldDesc> kFields = {{4, ftUnsigned}, {6, ftAsciiz}, {4, ftFloat}};
const Rows kRows = {{"1", "ab", "0.5"}, {"2", "cd", "1"}, {"3", "ef", "2"}, {"4", "gh", "3"}};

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
    platform.fileDialogAnswers = {path};
    form->compare.CompareWithChosenFile({key});
  }
  [[nodiscard]] GridCell Current() const { return {form->grid.Col(), form->grid.Row()}; }
  [[nodiscard]] std::string HintOver(int col, int row) {
    form->grid.MouseMoved(GridCell{col, row});
    return form->grid.ShowHint ? form->grid.Hint : "";
  }
  [[nodiscard]] CellShade Shade(int col, int row) const { return form->grid.ShadeOf(col, row); }
};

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

  form->compare.InsertOtherRecords();
  EXPECT_EQ(DataRows(), 5);
  EXPECT_EQ(Row(5), (std::vector<std::string>{"9", "new", "7"}));
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 0 only there");
  form->history.Undo();
  EXPECT_EQ(DataRows(), 4);
  EXPECT_EQ(platform.status[0], "0 records differ, 1 only here, 1 only there");
}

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

TEST_F(CompareTest, FilesWhoseLayoutsDifferAreRefusedNamingTheDifference) {
  OpenRows(kRows);
  TRecordFormat withTable;
  withTable.HasFieldTable = true;
  form->settings.format = withTable;
  const std::vector<TFieldDesc> wider = {{4, ftUnsigned}, {8, ftAsciiz}, {4, ftFloat}};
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
  EXPECT_FALSE(std::get<0>(editor).empty());
  EXPECT_EQ(editor, FromCli(Path("here.bin"), there));
}

INSTANTIATE_TEST_SUITE_P(Compare, CompareMatchesCliTest,
                         ::testing::Values(std::nullopt, std::optional<std::size_t>{0}));

}  // namespace
}  // namespace recedit::testing
