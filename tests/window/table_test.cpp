/*
 * Checks the table behind the form through its document, its grid and the cell description in the
 * second status text. Grid cells are addressed by column and row with headings at 0, while
 * descriptors and the numbers shown to the user count from 0, so grid cell 5, 5 is shown as 4:4.
 * The tests cover the starting table, resizing, the field limit, the modified flag and very large
 * empty tables.
 */
#include <gtest/gtest.h>

#include "document_setup.h"
#include "form_fixture.h"

namespace recedit::testing {
namespace {

using TableTest = FormTest;

TEST_F(TableTest, StartsWithFiveStringFieldsByFiveRecordsNumberedAndUnmodified) {
  const Document& t = form->Content();
  const auto& g = form->Grid();
  ASSERT_EQ(t.Fields().size(), 5u);
  for (const auto& d : t.Fields()) EXPECT_EQ(d, (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(g.ColCount(), 6);
  EXPECT_EQ(g.RowCount(), 6);
  for (int i = 1; i <= 5; ++i) {
    // Headings are one less than the grid position: column 1 is headed 0 and column 5 is headed 4.
    EXPECT_EQ(g.Cell(i, 0), std::to_string(i - 1));
    EXPECT_EQ(g.Cell(0, i), std::to_string(i - 1));
  }
  EXPECT_EQ(g.Cell(0, 0), "");
  EXPECT_FALSE(t.Modified());
  EXPECT_EQ(platform.status[1], "0:0 ASCIIZ string 32 byte(s)");
}

TEST_F(TableTest, ResizeKeepsLeadingDescriptorsAndHiddenTexts) {
  Document& t = WritableDocument(*form);
  SetFieldDesc(t, 4, {4, FieldType::Unsigned});
  // Growing from 5 to 7 fields keeps descriptor 4, the last one so far, and appends default
  // strings as 5 and 6.
  ASSERT_TRUE(Resize(t, 7, 5));
  EXPECT_EQ(t.Fields()[4], (FieldDesc{4, FieldType::Unsigned}));
  EXPECT_EQ(t.Fields()[6], (FieldDesc{32, FieldType::Asciiz}));
  ASSERT_TRUE(Resize(t, 3, 5));
  EXPECT_EQ(t.Fields().size(), 3u);

  SetCellText(t, 1, 4, "record 3");
  // Saved after the text is written, so only the two resizes that follow stand between the table
  // and its save point.
  MarkSaved(t);
  // Two records hide row 4, which holds the text; going back to five must show it again along with
  // the row headings.
  SetTableSize(t, 3, 2);
  SetTableSize(t, 3, 5);
  EXPECT_EQ(form->Grid().Cell(1, 4), "record 3");
  EXPECT_EQ(form->Grid().Cell(0, 5), "4");
  // Each resize is a step; undoing both is back at the save point.
  EXPECT_TRUE(t.Modified());
  t.Undo();
  t.Undo();
  EXPECT_FALSE(t.Modified());
}

TEST_F(TableTest, ShrinkingPastTheCurrentCellShowsTheCellItLandsOn) {
  form->Grid().SetCol(5);
  form->Grid().SetRow(5);
  ASSERT_EQ(platform.status[1], "4:4 ASCIIZ string 32 byte(s)");
  // The third field gets its own type, so the status text proves that the description was renewed
  // for the new cell: from 5, 5 the cursor lands on 3, 2, shown as 2:1.
  SetFieldDesc(WritableDocument(*form), 2, {2, FieldType::Unsigned});
  ASSERT_TRUE(Resize(WritableDocument(*form), 3, 2));
  EXPECT_EQ(platform.status[1], "2:1 Unsigned integer 2 byte(s)");
}

TEST_F(TableTest, MoreThan65535FieldsIsRefusedWithNothingChanged) {
  // The runner turns the refusal into a message on the fake platform instead of letting it end the
  // test.
  form->Runner().Run([&] { SetTableSize(WritableDocument(*form), 65536, 5); });
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "A table can have at most 65535 fields.");
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_EQ(form->Content().Fields().size(), 5u);
  EXPECT_EQ(form->Grid().ColCount(), 6);
  EXPECT_FALSE(form->Content().CanUndo());
  // The limit itself is allowed; with the heading column the grid then has 65536 columns.
  EXPECT_TRUE(Resize(WritableDocument(*form), 65535, 5));
  EXPECT_EQ(form->Grid().ColCount(), 65536);
}

TEST_F(TableTest, WritingMarksModifiedOnlyWhenTheTextDiffers) {
  Document& t = WritableDocument(*form);
  // Writing the text a cell already has, here an empty one, is no change; the comparison further
  // down is case sensitive.
  SetCellText(t, 1, 1, "");
  EXPECT_FALSE(t.Modified());
  SetCellText(t, 1, 1, "abc");
  EXPECT_TRUE(t.Modified());
  MarkSaved(t);
  SetCellText(t, 1, 1, "abc");
  EXPECT_FALSE(t.Modified());
  SetCellText(t, 1, 1, "ABC");
  EXPECT_TRUE(t.Modified());
}

TEST_F(TableTest, CellInfoTypeNamesAndDefaults) {
  Document& t = WritableDocument(*form);
  SetFieldDesc(t, 2, {4, FieldType::Unsigned});
  form->Status().ShowCellInfo(2, 15);
  EXPECT_EQ(platform.status[1], "2:15 Unsigned integer 4 byte(s)");
  // A type value without a name leaves its place empty, hence the two spaces in the expected text.
  SetFieldDesc(t, 1, {4, FieldType{1}});
  // Record 65536 is shown as 0, the value of its low 16 bits.
  form->Status().ShowCellInfo(1, 65536);
  EXPECT_EQ(platform.status[1], "1:0  4 byte(s)");
  form->Status().ShowCellInfo(9, 0);  // no descriptor: the numbers only
  EXPECT_EQ(platform.status[1], "9:0");
  EXPECT_EQ(TypeName(FieldType{1}), "");
  EXPECT_EQ(DefaultText(t, 2), "0");
  EXPECT_EQ(DefaultText(t, 1), "");
  EXPECT_EQ(DefaultText(t, 0), "");
}

TEST_F(TableTest, AHugeEmptyTableCostsNothing) {
  // That is 4,294,836,225 cells, far too many to store one by one, so empty cells must take no
  // room of their own.
  ASSERT_TRUE(Resize(WritableDocument(*form), 65535, 65535));
  EXPECT_EQ(form->Grid().Cell(65535, 65535), "");
  EXPECT_EQ(form->Grid().Cell(65535, 0), "65534");
}

}  // namespace
}  // namespace recedit::testing
