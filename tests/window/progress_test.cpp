// Long operations report their progress and can be cancelled at any report: a cancelled one
// leaves the table, its history and the file on disk exactly as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "column_type_dialog_logic.h"
#include "record_file_support.h"
#include "table_size_dialog_logic.h"
#include "table_snapshot.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 20000;

class ProgressTest : public RecordFileTest {
 protected:
  // A fresh window with a saved file of kRecords records, then one typed cell: a step of the
  // history and a modified table, which a cancel must leave alone.
  void Build() {
    Start({});
    SetLayout({{8, FieldType::Asciiz}, {4, FieldType::Unsigned}}, kRecords);
    for (int r = 1; r <= kRecords; ++r) SetRow(r, {"r" + std::to_string(r), std::to_string(r)});
    Save(Path("big.bin"));
    TypeOneCell();
    platform.progressReports.clear();
  }
  void TypeOneCell() {
    form->grid.SetCol(1);
    form->grid.SetRow(3);
    form->grid.ShowEditor();
    form->grid.EditorTextChanged("typed");
    form->grid.HideEditor();
  }

  // Reports go from 0 to the total and never back.
  void ExpectSteadyProgress() {
    ASSERT_FALSE(platform.progressReports.empty());
    double last = 0;
    for (const auto& [done, total] : platform.progressReports) {
      ASSERT_GT(total, 0u);
      ASSERT_LE(done, total);
      const double part = static_cast<double>(done) / static_cast<double>(total);
      EXPECT_GE(part, last);
      last = part;
    }
    EXPECT_EQ(last, 1.0);
  }
};


// An open reads the header only, the records are read when they are shown, and header numbers
// are not stored: neither opening nor growing the table has work that grows with the rows.
TEST_F(ProgressTest, OpeningAndGrowingTheTableHaveNoWorkPerRow) {
  Build();
  platform.answers = {Answer::No};  // drop the typed cell
  Open(Path("big.bin"));
  EXPECT_EQ(platform.progressReports, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{}));
  EXPECT_EQ(form->grid.RowCount(), kRecords + 1);
  EXPECT_EQ(form->document.Cell(1, kRecords), "r" + std::to_string(kRecords));

  TableSizeDialog dialog(form->document, form->grid, platform, form->runner);
  dialog.fieldsText = "2";
  dialog.recordsText = "300000";
  (void)dialog.Apply();
  EXPECT_LE(platform.progressReports.size(), 1u);
  EXPECT_EQ(form->grid.RowCount(), 300001);
  EXPECT_EQ(form->document.Cell(0, 300000), "299999");
}

TEST_F(ProgressTest, EachOperationCancelledAnywhereLeavesEverythingAsItWas) {
  struct Operation {
    const char* title;
    std::function<void()> run;
  };
  const std::vector<Operation> operations = {
      {"Saving: ", [this] { Save(Path("big.bin")); }},
      {"Converting: Column type",
       [this] {
         SelectWholeColumns(form->grid, 2, 2);
         ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
         dialog.ShowCurrentColumn();
         dialog.typeItem = 0;
         dialog.sizeText = "12";
         (void)dialog.Apply();
       }},
      {"Pasting: Paste",
       [this] {
         std::string text;
         for (int r = 0; r < 6000; ++r) text += "p\t" + std::to_string(r) + "\r\n";
         platform.clipboard = text;
         form->grid.SetCol(1);
         form->grid.SetRow(2);
         form->clipboard.PasteIfEnabled();
       }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.title);
    // How many reports the whole operation makes, without cancelling.
    Build();
    platform.cancelAtReport = 0;
    op.run();
    ExpectSteadyProgress();
    const std::size_t reports = platform.progressReports.size();
    ASSERT_GE(reports, 2u);
    Build();
    const std::string fileBefore = ReadFile(Path("big.bin"));
    for (const std::size_t at : {std::size_t{1}, reports / 2, reports}) {
      SCOPED_TRACE(at);
      Build();
      const TableSnapshot before = Snapshot(*form, 4, 8);
      const std::string undo = form->document.UndoName();
      const std::string title = platform.title;
      const std::size_t messages = platform.messages.size();
      platform.progressReports.clear();
      platform.cancelAtReport = at;
      op.run();
      platform.cancelAtReport = 0;
      ExpectSameTable(before, Snapshot(*form, 4, 8));
      EXPECT_EQ(form->grid.RowCount(), kRecords + 1);
      EXPECT_EQ(form->document.UndoName(), undo);
      EXPECT_TRUE(form->document.Modified());
      EXPECT_EQ(platform.title, title);
      EXPECT_EQ(platform.messages.size(), messages);
      EXPECT_EQ(ReadFile(Path("big.bin")), fileBefore);
      EXPECT_EQ(OtherFiles(dir, {"big.bin"}), std::vector<std::string>{});
    }
    EXPECT_EQ(platform.progressTitles.back().rfind(op.title, 0), 0u)
        << platform.progressTitles.back();
  }
}

}  // namespace
}  // namespace recedit::testing
