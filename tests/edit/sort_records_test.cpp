/*
 * Tests sorting a document's records by one or more key columns: the order, what happens to ties,
 * and what a sort leaves alone. The fixture fills a small table of eight records in one undo step
 * named "fill", and each of its tests sorts that table and compares cell texts or the name of the
 * next undo step. SortRecords returns true when it reordered records and false when the order
 * already stood. A separate test repeats the order and undo checks on thousands of records.
 */
#include "sort_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_setup.h"

namespace recedit {
namespace {

using testing::Resize;
using testing::SetFieldDescs;

using Texts = std::vector<std::vector<std::string>>;

// Every cell of the grid up to a margin beyond the table, headers included.
Texts AllTexts(const Document& document) {
  // Indexed [row][column], the reverse of Cell(column, row). For the fixture's 4 by 9 grid the
  // margin gives columns 0 to 5 and rows 0 to 10.
  Texts texts;
  for (int r = 0; r < document.RowCount() + 2; ++r) {
    auto& line = texts.emplace_back();
    for (int c = 0; c < document.ColCount() + 2; ++c) {
      line.emplace_back(document.Cell(c, r));
    }
  }
  return texts;
}

// Row 0 holds the headers and RowCount() counts it, so the records are rows 1 to RowCount() - 1.
std::vector<std::string> Column(const Document& document, int col) {
  std::vector<std::string> texts;
  for (int r = 1; r < document.RowCount(); ++r) texts.emplace_back(document.Cell(col, r));
  return texts;
}

// Records of (key, tag): a float key, a string tag that shows where each record went.
class SortTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Resize(document, 3, 8));
    SetFieldDescs(document,
                  {{8, FieldType::Float}, {8, FieldType::Asciiz}, {2, FieldType::Unsigned}});
    const std::vector<std::string> keys = {"2", "nan", "-0", "1", "0", "-inf", "2", "-nan"};
    const std::vector<std::string> tags = {"a", "b", "c", "d", "e", "f", "g", "h"};
    // The tests look for the name "fill" to tell that no sort step lies on top of this one.
    Change change(document, "fill");
    for (int r = 1; r <= 8; ++r) {
      change.SetCell(1, r, keys[r - 1]);
      change.SetCell(2, r, tags[r - 1]);
      change.SetCell(3, r, std::to_string(r % 3));
    }
    // The grid has columns 0 to 3 and rows 0 to 8, so these two texts lie just outside it.
    change.SetCell(4, 2, "beyond the last column");
    change.SetCell(1, 9, "beyond the last row");
    change.Commit({});
  }
  Document document;
};

// 2 is held by a and g, and -0 equals 0 for c and e; each pair keeps its order. Both NaNs,
// whatever their sign, follow the numbers as ties.
TEST_F(SortTable, AscendingByValueWithNanLastAndEqualKeysInOrder) {
  ASSERT_TRUE(SortRecords(document, {1}, SortDirection::Ascending));
  EXPECT_EQ(Column(document, 2),
            (std::vector<std::string>{"f", "c", "e", "d", "a", "g", "b", "h"}));
}

// Not the ascending result reversed: a still precedes g, c precedes e, and the NaNs b and h stay
// at the end.
TEST_F(SortTable, DescendingKeepsNanLastAndEqualKeysInOrder) {
  ASSERT_TRUE(SortRecords(document, {1}, SortDirection::Descending));
  EXPECT_EQ(Column(document, 2),
            (std::vector<std::string>{"a", "g", "d", "c", "e", "f", "b", "h"}));
}

// The direction applies to both keys: the records with 2 come first, and their tags run h, e, b.
TEST_F(SortTable, TheFirstKeyLeadsAndTheNextBreaksTies) {
  ASSERT_TRUE(SortRecords(document, {3, 2}, SortDirection::Descending));
  // Column 3 holds r % 3: 1 2 0 1 2 0 1 2 for a b c d e f g h.
  EXPECT_EQ(Column(document, 2),
            (std::vector<std::string>{"h", "e", "b", "g", "d", "a", "f", "c"}));
}

TEST_F(SortTable, RecordsMoveButHeadersAndTextsBeyondTheTableStay) {
  const Texts before = AllTexts(document);
  ASSERT_TRUE(SortRecords(document, {2}, SortDirection::Descending));
  const Texts after = AllTexts(document);
  // Column 4 has a text in row 2 only. It must stay there although record b, which began in that
  // row, moves to row 7.
  for (std::size_t r = 0; r < before.size(); ++r) {
    EXPECT_EQ(after[r][0], before[r][0]) << "header of row " << r;
    EXPECT_EQ(after[r][4], before[r][4]) << "beyond the table in row " << r;
  }
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[9], before[9]);
  EXPECT_EQ(after[1][1], "-nan");  // h came first
  EXPECT_EQ(after[1][3], "2");
}

TEST_F(SortTable, IsOneStepThatUndoTakesBackExactly) {
  const Texts before = AllTexts(document);
  ASSERT_TRUE(SortRecords(document, {1, 2}, SortDirection::Ascending));
  const Texts sorted = AllTexts(document);
  EXPECT_EQ(document.UndoName(), "sort");
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(AllTexts(document), before);
  EXPECT_EQ(document.UndoName(), "fill");
  ASSERT_TRUE(document.Redo());
  EXPECT_EQ(AllTexts(document), sorted);
}

TEST_F(SortTable, ACancelChangesNothing) {
  const Texts before = AllTexts(document);
  int calls = 0;
  // True lets the sort go on. The third call returns false, so the sort must report at least three
  // times even on eight records for the exception to come.
  const Progress stopLate = [&](std::uint64_t, std::uint64_t) { return ++calls < 3; };
  EXPECT_THROW((void)SortRecords(document, {2}, SortDirection::Ascending, stopLate),
               OperationCancelled);
  EXPECT_EQ(AllTexts(document), before);
  EXPECT_EQ(document.UndoName(), "fill");
}

TEST_F(SortTable, AnOrderThatStaysIsNoStep) {
  EXPECT_FALSE(SortRecords(document, {2}, SortDirection::Ascending));  // a to h already
  EXPECT_EQ(document.UndoName(), "fill");
  ASSERT_TRUE(SortRecords(document, {1}, SortDirection::Ascending));
  EXPECT_FALSE(SortRecords(document, {1}, SortDirection::Ascending));
  EXPECT_EQ(document.UndoName(), "sort");
  // One undo must reach "fill"; had the repeated sort recorded a step, "sort" would still be on
  // top.
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.UndoName(), "fill");
}

// Many records of few distinct keys: the sort keeps equal keys in their order, and undo brings
// back every cell.
TEST(SortRecords, LargeTableStableAndUndone) {
  Document document;
  constexpr int kRecords = 5000;
  ASSERT_TRUE(Resize(document, 2, kRecords));
  SetFieldDescs(document, {{4, FieldType::Signed}, {8, FieldType::Asciiz}});
  testing::FillCells(document, 2, kRecords, [](int c, int r) {
    // Keys run from -6 to 6, for example row 1 gives 7919 % 13 - 6 = -4. Column 2 keeps the
    // original row number, so it must rise strictly within a run of equal keys.
    return c == 1 ? std::to_string((r * 7919) % 13 - 6) : std::to_string(r);
  });
  const Texts before = AllTexts(document);
  ASSERT_TRUE(SortRecords(document, {1}, SortDirection::Ascending));
  for (int r = 2; r <= kRecords; ++r) {
    // Compared as numbers, since as texts "-1" would come before "-6".
    const int a = std::stoi(std::string(document.Cell(1, r - 1)));
    const int b = std::stoi(std::string(document.Cell(1, r)));
    ASSERT_LE(a, b);
    if (a == b) {
      ASSERT_LT(std::stoi(std::string(document.Cell(2, r - 1))),
                std::stoi(std::string(document.Cell(2, r))));
    }
    // Row headers count from 0 and must not travel with the records.
    ASSERT_EQ(document.Cell(0, r), std::to_string(r - 1));
  }
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(AllTexts(document), before);
}

}  // namespace
}  // namespace recedit
