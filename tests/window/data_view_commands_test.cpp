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
    ASSERT_TRUE(Resize(form->document, 2, 4));
    SetFieldDescs(form->document, {{2, FieldType::Unsigned}, {8, FieldType::Asciiz}});
    FillCells(form->document, 2, 4, [](int c, int r) {
      static const char* keys[] = {"30", "10", "30", "20"};
      return c == 1 ? std::string(keys[r - 1]) : std::string(1, static_cast<char>('a' + r - 1));
    });
    MarkSaved(form->document);
  }

  std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (int r = 1; r <= 4; ++r) tags.push_back(form->grid.CellText(2, r));
    return tags;
  }
};

TEST_F(DataViewCommandsTest, ASingleCellSortsByItsColumnBehindTheSortingDialog) {
  form->grid.SetCol(1);
  form->grid.SetRow(3);
  form->dataView.SortBySelectedColumns(SortDirection::Ascending);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"b", "d", "a", "c"}));
  EXPECT_EQ(platform.progressTitles, (std::vector<std::string>{"Sorting: Sorting the records"}));
  EXPECT_EQ(UndoItemText(form->document), "&Undo sort");
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(form->grid.CellText(0, 1), "0");
}

TEST_F(DataViewCommandsTest, TheLeftmostSelectedColumnIsTheFirstKey) {
  SelectWholeColumns(form->grid, 1, 2);
  form->dataView.SortBySelectedColumns(SortDirection::Descending);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"c", "a", "d", "b"}));
  form->grid.SetSelection({2, 1, 2, 1});
  form->dataView.SortBySelectedColumns(SortDirection::Ascending);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DataViewCommandsTest, ACancelledSortLeavesTheTableAndItsHistory) {
  const TableSnapshot before = Snapshot(*form);
  platform.cancelAtReport = 1;
  form->grid.SetCol(1);
  form->dataView.SortBySelectedColumns(SortDirection::Ascending);
  ExpectSameTable(before, Snapshot(*form));
  EXPECT_FALSE(form->document.CanUndo() && form->document.UndoName() == "sort");
}

TEST_F(DataViewCommandsTest, TheReportIsComputedBehindTheComputingDialog) {
  const auto report = form->dataView.ReportOnColumn(1);
  ASSERT_TRUE(report);
  EXPECT_EQ(platform.progressTitles,
            (std::vector<std::string>{"Computing: Computing the statistics"}));
  EXPECT_EQ(report->figures.records, 4u);
  EXPECT_EQ(report->figures.sum, "90");
  ASSERT_FALSE(report->figures.top.empty());
  EXPECT_EQ(report->figures.top[0], (FrequentValue{"30", 2, 0}));
  EXPECT_EQ(report->histogram.size(), kHistogramBins);
  EXPECT_FALSE(form->dataView.ReportOnColumn(0));
  EXPECT_FALSE(form->dataView.ReportOnColumn(3));
}

TEST_F(DataViewCommandsTest, ACancelledReportGivesNothing) {
  platform.cancelAtReport = 1;
  EXPECT_FALSE(form->dataView.ReportOnColumn(1));
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(DataViewCommandsTest, AFrequentValueLeadsToItsFirstRecord) {
  form->dataView.ShowRecordOfColumn(2, 2);
  EXPECT_EQ(form->grid.Col(), 2);
  EXPECT_EQ(form->grid.Row(), 3);
  form->dataView.ShowRecordOfColumn(9, 99);  // the table shrank since: as far as it goes
  EXPECT_EQ(form->grid.Col(), 2);
  EXPECT_EQ(form->grid.Row(), 4);
}

}  // namespace
}  // namespace recedit::testing
