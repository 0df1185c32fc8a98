/*
 * Exercises sorting, column statistics and jumping to a record on a table of four records set up
 * afresh before each test. The tests call the form's commands and then read the grid, the undo
 * state and the titles of the progress dialogs the platform object recorded. Cancelling is
 * simulated by setting cancelAtReport before the command, since progress is reported while the
 * command runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "table_snapshot.h"

namespace recedit::testing {
namespace {

// Four records: an unsigned key with a tie, a string tag.
class DataViewCommandsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_TRUE(Resize(WritableDocument(*form), 2, 4));
    SetFieldDescs(WritableDocument(*form), {{2, FieldType::Unsigned}, {8, FieldType::Asciiz}});
    // The keys by row are 30, 10, 30, 20 and the tags a to d, so a list of tags tells which
    // original row went where.
    FillCells(WritableDocument(*form), 2, 4, [](int c, int r) {
      static const char* keys[] = {"30", "10", "30", "20"};
      return c == 1 ? std::string(keys[r - 1]) : std::string(1, static_cast<char>('a' + r - 1));
    });
    MarkSaved(WritableDocument(*form));
  }

  std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (int r = 1; r <= 4; ++r) tags.push_back(form->Grid().CellText(2, r));
    return tags;
  }
};

TEST_F(DataViewCommandsTest, ASingleCellSortsByItsColumnBehindTheSortingDialog) {
  form->Grid().SetCol(1);
  form->Grid().SetRow(3);
  form->DataView().SortBySelectedColumns(SortDirection::Ascending);
  // First 10, then 20, then the two 30s; a stands before c because rows with equal keys keep their
  // order.
  EXPECT_EQ(Tags(), (std::vector<std::string>{"b", "d", "a", "c"}));
  EXPECT_EQ(platform.progressTitles, (std::vector<std::string>{"Sorting: Sorting the records"}));
  EXPECT_EQ(UndoItemText(form->Content()), "&Undo sort");
  EXPECT_TRUE(form->Content().Modified());
  EXPECT_EQ(form->Grid().CellText(0, 1), "0");
}

TEST_F(DataViewCommandsTest, TheLeftmostSelectedColumnIsTheFirstKey) {
  SelectWholeColumns(form->Grid(), 1, 2);
  form->DataView().SortBySelectedColumns(SortDirection::Descending);
  // The two 30s tie on the first column, and the second, also descending, puts c before a.
  EXPECT_EQ(Tags(), (std::vector<std::string>{"c", "a", "d", "b"}));
  form->Grid().SetSelection({2, 1, 2, 1});
  form->DataView().SortBySelectedColumns(SortDirection::Ascending);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DataViewCommandsTest, ACancelledSortLeavesTheTableAndItsHistory) {
  const TableSnapshot before = Snapshot(*form);
  platform.cancelAtReport = 1;
  form->Grid().SetCol(1);
  form->DataView().SortBySelectedColumns(SortDirection::Ascending);
  ExpectSameTable(before, Snapshot(*form));
  // An undo step left by the set-up is allowed; only one named sort would fail the test.
  EXPECT_FALSE(form->Content().CanUndo() && form->Content().UndoName() == "sort");
}

TEST_F(DataViewCommandsTest, TheReportIsComputedBehindTheComputingDialog) {
  const auto report = form->DataView().ReportOnColumn(1);
  ASSERT_TRUE(report);
  EXPECT_EQ(platform.progressTitles,
            (std::vector<std::string>{"Computing: Computing the statistics"}));
  EXPECT_EQ(report->figures.records, 4u);
  // The sum is 30 + 10 + 30 + 20 = 90, and 30 leads the frequent values because it occurs twice.
  EXPECT_EQ(report->figures.sum, "90");
  ASSERT_FALSE(report->figures.top.empty());
  EXPECT_EQ(report->figures.top[0], (FrequentValue{"30", 2, 0}));
  EXPECT_EQ(report->histogram.size(), kHistogramBins);
  EXPECT_FALSE(form->DataView().ReportOnColumn(0));
  EXPECT_FALSE(form->DataView().ReportOnColumn(3));
}

TEST_F(DataViewCommandsTest, ACancelledReportGivesNothing) {
  platform.cancelAtReport = 1;
  EXPECT_FALSE(form->DataView().ReportOnColumn(1));
  EXPECT_FALSE(form->Content().Modified());
}

TEST_F(DataViewCommandsTest, AFrequentValueLeadsToItsFirstRecord) {
  // Columns count from 1 here but records from 0, so record 2 lands on row 3.
  form->DataView().ShowRecordOfColumn(2, 2);
  EXPECT_EQ(form->Grid().Col(), 2);
  EXPECT_EQ(form->Grid().Row(), 3);
  form->DataView().ShowRecordOfColumn(9, 99);  // the table shrank since: as far as it goes
  EXPECT_EQ(form->Grid().Col(), 2);
  EXPECT_EQ(form->Grid().Row(), 4);
}

}  // namespace
}  // namespace recedit::testing
