// The document's own changes and a column's statistics on a table whose rows are the records of
// a file (far more than the row cache holds) give what they give on the same texts typed.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "column_statistics.h"
#include "opened_table.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

// Data rows are numbered 1 to kRecords. Row 0 is no record, so RowCount() is kRecords + 1 and
// loops over the records start at 1.
constexpr int kRecords = 1000;
const std::vector<FieldDesc> kFields = {{6, FieldType::Asciiz},   {1, FieldType::Unsigned},
                                        {8, FieldType::Signed},   {2, FieldType::UnsignedBE},
                                        {4, FieldType::SignedBE}, {4, FieldType::Float},
                                        {8, FieldType::FloatBE},  {2, FieldType::Hex}};
// Must equal kFields.size(). Columns are numbered from 1, so column c is described by kFields[c -
// 1].
constexpr int kColumns = 8;

// Built once, on the first call, so the typed table, the opened table and the model in the
// statistics test get identical texts.
const TableRows& Rows() {
  static const TableRows rows = [] {
    std::mt19937 rng(1000);
    TableRows made;
    for (int r = 0; r < kRecords; ++r) {
      const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
      const char hex[] = "0123456789ABCDEF";
      // Each text fits its field: the string has 0 to 5 characters, leaving room for the
      // terminator in 6 bytes, and .75 and .5 are exact in binary, so the floats need no rounding.
      // A length of 0 also gives the empty cells that the count of empties needs.
      made.push_back(
          {std::string(static_cast<std::size_t>(pick(6)), static_cast<char>('a' + pick(3))),
           std::to_string(pick(256)), std::to_string(pick(2000001) - 1000000),
           std::to_string(pick(65536)), std::to_string(pick(201) - 100),
           std::to_string(pick(64) - 32) + ".75", std::to_string(pick(9)) + ".5",
           std::string{hex[pick(16)], hex[pick(16)], hex[pick(2)], hex[pick(16)]}});
    }
    return made;
  }();
  return rows;
}

class TypedAndOpenedDocuments : public OneRowCache, public ::testing::Test {
 protected:
  // The two tables must be equal before a test acts on them, or a later difference would say
  // nothing about the change. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    MakeTable(typed, TableSource::Typed, kFields, Rows(), "");
    MakeTable(opened, TableSource::Opened, kFields, Rows(), (dir_.path / "t.bin").string());
    ASSERT_TRUE(SameCells(AllCells(opened), AllCells(typed)));
  }
  // Declared before the documents, so it is destroyed after them and t.bin keeps its directory as
  // long as opened exists.
  TempDir dir_{"recedit-opened"};
  Document typed;
  Document opened;
};

class OpenedDocumentStatistics : public TypedAndOpenedDocuments,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(OpenedDocumentStatistics, OfEachTypeAreTheFiguresOfTheTexts) {
  const int col = GetParam();
  const auto figures = [&](const Document& document) {
    ColumnStatistics statistics(document.FieldOfColumn(col));
    for (int r = 1; r < document.RowCount(); ++r) statistics.Add(document.Cell(col, r));
    return statistics.Figures();
  };
  const ColumnFigures f = figures(opened);
  const ColumnFigures t = figures(typed);
  // The model goes round the documents: it adds the source texts in row order, the order the
  // lambda above uses too, so sums and means are compared exactly, with no tolerance for rounding.
  ColumnStatistics model(&kFields[static_cast<std::size_t>(col - 1)]);
  for (const auto& row : Rows()) model.Add(row[static_cast<std::size_t>(col - 1)]);
  const ColumnFigures m = model.Figures();
  for (const ColumnFigures* got : {&f, &t}) {
    EXPECT_EQ(got->records, m.records);
    EXPECT_EQ(got->empty, m.empty);
    EXPECT_EQ(got->distinct, m.distinct);
    EXPECT_EQ(got->numbers, m.numbers);
    EXPECT_EQ(got->min, m.min);
    EXPECT_EQ(got->max, m.max);
    EXPECT_EQ(got->sum, m.sum);
    EXPECT_EQ(got->mean, m.mean);
    EXPECT_EQ(got->shortest, m.shortest);
    EXPECT_EQ(got->longest, m.longest);
    EXPECT_EQ(got->top, m.top);
  }
  EXPECT_EQ(f.records, static_cast<std::uint64_t>(kRecords));
}

INSTANTIATE_TEST_SUITE_P(EachType, OpenedDocumentStatistics, ::testing::Range(1, kColumns + 1));

// A change of the document's rows or columns, in one step.
struct ChangeCase {
  const char* name;
  // Must not commit: the test adds the renumbering to the same Change and commits once, so that a
  // single Undo takes back the whole case.
  std::function<void(Change&)> apply;
};

class OpenedDocumentChanges : public TypedAndOpenedDocuments,
                              public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(OpenedDocumentChanges, GiveTheSameCellsAndUndoBringsTheFileBack) {
  const TableRows start = AllCells(opened);
  for (Document* document : {&typed, &opened}) {
    Change change(*document, "change");
    GetParam().apply(change);
    // Rows that moved show their new numbers, as every command that moves rows leaves them.
    change.RenumberRowsFrom(1);
    change.NumberHeaders();
    change.Commit({});
  }
  EXPECT_TRUE(SameCells(AllCells(opened), AllCells(typed)));
  ASSERT_TRUE(opened.Undo());
  EXPECT_TRUE(SameCells(AllCells(opened), start));
  ASSERT_TRUE(opened.Redo());
  ASSERT_TRUE(typed.Undo());
  ASSERT_TRUE(typed.Redo());
  EXPECT_TRUE(SameCells(AllCells(opened), AllCells(typed)));
}

// Filling from the back gives 999, 998, ..., 0: zero-based positions, each used once, as a
// permutation of the 1000 rows needs.
std::vector<std::uint32_t> Reversed() {
  std::vector<std::uint32_t> order(kRecords);
  std::iota(order.rbegin(), order.rend(), 0u);
  return order;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenedDocumentChanges,
    ::testing::Values(
        ChangeCase{"WriteCellsAcrossTheTable",
                   [](Change& c) {
                     // 37 and 8 have no common factor, so the step walks through the columns: row
                     // 1 writes column 2, row 38 column 7, row 75 column 4, and the same "9" lands
                     // in a field of each type.
                     for (int r = 1; r <= kRecords; r += 37) c.SetCell(1 + r % kColumns, r, "9");
                   }},
        ChangeCase{"PermuteRows", [](Change& c) { c.PermuteRows(1, Reversed()); }},
        ChangeCase{"RotateRows", [](Change& c) { c.RotateRows(5, 400, 990); }},
        ChangeCase{"MoveRow", [](Change& c) { c.MoveRow(999, 3); }},
        ChangeCase{"EmptyRows", [](Change& c) { c.EmptyRows(100, 500); }},
        ChangeCase{"RemoveRows", [](Change& c) { c.RemoveRows(10, 600, kRecords + 1); }},
        ChangeCase{"InsertEmptyColumns",
                   [](Change& c) { c.InsertEmptyColumns(2, 3, kColumns + 1, kRecords + 1); }},
        ChangeCase{"RemoveColumns",
                   [](Change& c) { c.RemoveColumns(3, 4, kColumns + 1, kRecords + 1); }},
        ChangeCase{"MoveColumn", [](Change& c) { c.MoveColumn(8, 1); }},
        ChangeCase{"WriteACellThenPermuteTheRows",
                   [](Change& c) {
                     // Reversal takes row 500 to row 501, so the edited cell has to travel with
                     // its record instead of staying at its old place.
                     c.SetCell(3, 500, "-1");
                     c.PermuteRows(1, Reversed());
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
