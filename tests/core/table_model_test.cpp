/*
 * Drives a form's table and its grid through resizing, cell writes and cell info. The outcome is
 * read from the descriptors and the Modified flag, from the grid's cells, and from the status
 * texts and messages the platform recorded. Grid column 0 and row 0 hold the numbers, so field 0
 * of record 0 is grid cell (1, 1), while the status text counts from 0.
 */
#include "table_model.h"

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace recedit::testing {
namespace {

using TableModelTest = FormTest;

TEST_F(TableModelTest, StartsWithFiveStringFieldsByFiveRecordsNumberedAndUnmodified) {
  const auto& t = form->table;
  const auto& g = form->StringGrid1;
  ASSERT_EQ(t.FieldCount(), 5);
  for (const auto& d : t.FieldDescs) EXPECT_EQ(d, (TFieldDesc{32, ftAsciiz}));
  EXPECT_EQ(g.ColCount(), 6);
  EXPECT_EQ(g.RowCount(), 6);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(g.Cell(i, 0), std::to_string(i - 1));
    EXPECT_EQ(g.Cell(0, i), std::to_string(i - 1));
  }
  EXPECT_EQ(g.Cell(0, 0), "");
  EXPECT_FALSE(t.Modified);
  EXPECT_EQ(platform.status[1], "0:0 ASCIIZ string 32 byte(s)");
}

TEST_F(TableModelTest, ResizeKeepsLeadingDescriptorsAndHiddenTexts) {
  auto& t = form->table;
  t.FieldDescs[4] = {4, ftUnsigned};
  ASSERT_TRUE(t.ResizeTable(7, 5));
  EXPECT_EQ(t.FieldDescs[4], (TFieldDesc{4, ftUnsigned}));
  EXPECT_EQ(t.FieldDescs[6], (TFieldDesc{32, ftAsciiz}));
  ASSERT_TRUE(t.ResizeTable(3, 5));
  EXPECT_EQ(t.FieldCount(), 3);

  t.SetCell(1, 4, "record 3");
  t.Modified = false;
  // Shrinking to 2 records hides grid row 4 but keeps its text, so growing back to 5 shows it
  // again. Neither step may set Modified.
  ASSERT_TRUE(t.ResizeTable(3, 2));
  ASSERT_TRUE(t.ResizeTable(3, 5));
  EXPECT_EQ(form->StringGrid1.Cell(1, 4), "record 3");
  EXPECT_EQ(form->StringGrid1.Cell(0, 5), "4");
  EXPECT_FALSE(t.Modified);
}

TEST_F(TableModelTest, ShrinkingPastTheCurrentCellShowsTheCellItLandsOn) {
  form->StringGrid1.SetCol(5);
  form->StringGrid1.SetRow(5);
  ASSERT_EQ(platform.status[1], "4:4 ASCIIZ string 32 byte(s)");
  // Field 2 gets a type of its own so that the status text proves which descriptor was read. With
  // 3 fields and 2 records left, grid cell (5, 5) is gone and the position falls back to (3, 2),
  // shown as 2:1.
  form->table.FieldDescs[2] = {2, ftUnsigned};
  ASSERT_TRUE(form->table.ResizeTable(3, 2));
  EXPECT_EQ(platform.status[1], "2:1 Unsigned integer 2 byte(s)");
}

TEST_F(TableModelTest, MoreThan65535FieldsIsRefusedWithNothingChanged) {
  auto& t = form->table;
  EXPECT_FALSE(t.ResizeTable(65536, 5));
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_EQ(t.FieldCount(), 5);
  EXPECT_EQ(form->StringGrid1.ColCount(), 6);
  // 65535 is the largest count accepted; with the number column the grid then has 65536 columns.
  EXPECT_TRUE(t.ResizeTable(65535, 5));
  EXPECT_EQ(form->StringGrid1.ColCount(), 65536);
}

TEST_F(TableModelTest, SetCellMarksModifiedOnlyWhenTheTextDiffers) {
  auto& t = form->table;
  t.SetCell(1, 1, "");
  EXPECT_FALSE(t.Modified);
  t.SetCell(1, 1, "abc");
  EXPECT_TRUE(t.Modified);
  t.Modified = false;
  t.SetCell(1, 1, "abc");
  EXPECT_FALSE(t.Modified);
  t.SetCell(1, 1, "ABC");
  EXPECT_TRUE(t.Modified);
}

TEST_F(TableModelTest, CellInfoTypeNamesAndDefaults) {
  auto& t = form->table;
  t.FieldDescs[2] = {4, ftUnsigned};
  t.ShowCellInfo(2, 15);
  EXPECT_EQ(platform.status[1], "2:15 Unsigned integer 4 byte(s)");
  t.FieldDescs[1] = {4, 1};
  t.ShowCellInfo(1, 65536);
  // The record number wraps at 65536, so 65536 reads 0. Type 1 has no name, which leaves two
  // spaces before the length.
  EXPECT_EQ(platform.status[1], "1:0  4 byte(s)");
  t.ShowCellInfo(9, 0);  // no descriptor: the numbers only
  EXPECT_EQ(platform.status[1], "9:0");
  EXPECT_EQ(TypeName(1), "");
  EXPECT_EQ(t.DefaultCellText(2), "0");
  EXPECT_EQ(t.DefaultCellText(1), "");
  EXPECT_EQ(t.DefaultCellText(0), "");
}

TEST_F(TableModelTest, AHugeEmptyTableCostsNothing) {
  ASSERT_TRUE(form->table.ResizeTable(65535, 65535));
  EXPECT_EQ(form->StringGrid1.Cell(65535, 65535), "");
  EXPECT_EQ(form->StringGrid1.Cell(65535, 0), "65534");
}

}  // namespace
}  // namespace recedit::testing
