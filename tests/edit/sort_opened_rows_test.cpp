// Sorts of thousands of records opened from a file (the row cache shrunk to one row), beside the
// same texts typed, after edits that make the rows a mix of the file's records and rows of the
// table's own: the rows must end in the order of their texts, stably, key after key.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "column_conversion.h"
#include "one_row_cache.h"
#include "opened_table.h"
#include "sort_records.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

// Strings that share their first 8 bytes and more, numbers that repeat, floats with NaN and -0,
// hex bytes that differ only past their first 8.
const std::vector<FieldDesc> kFields = {
    {14, FieldType::Asciiz}, {2, FieldType::Unsigned}, {4, FieldType::Float}, {10, FieldType::Hex}};
constexpr int kRecords = 3000;

TableRows Records() {
  const std::vector<std::string> floats = {"1.5", "nan", "-0", "0", "-inf", "2", "-1.5"};
  TableRows rows;
  for (int r = 0; r < kRecords; ++r) {
    const int v = (r * 7919) % 211;
    rows.push_back({v % 4 == 0 ? "s" + std::to_string(v) : "shared-prefix-" + std::to_string(v % 9),
                    std::to_string(v % 13), floats[static_cast<std::size_t>(v % 7)],
                    "00000000000000000" + std::to_string(v % 3)});
  }
  return rows;
}

struct SortCase {
  const char* name;
  std::vector<std::vector<int>> sorts;  // one SortRecords after another, each by its keys
  SortDirection direction;
  bool convert;  // the u2 column becomes u4 first
};

class SortOpenedRows : public OneRowCache, public ::testing::TestWithParam<SortCase> {
 protected:
  // The user's edits: texts typed into every 97th row (long strings, empty cells, NaN, short
  // hex), and empty rows added at the end.
  static void Edit(Document& document) {
    const std::vector<std::vector<std::string>> typed = {
        {"shared-prefix-zz", ""}, {"", "65535"}, {"nan", ""}, {"AB", ""}};
    Change change(document, "edit");
    for (int r = 5; r <= kRecords; r += 97) {
      const auto col = static_cast<std::size_t>(r % 4);
      change.SetCell(static_cast<int>(col) + 1, r, typed[col][static_cast<std::size_t>(r / 4 % 2)]);
    }
    change.SetSize(document.ColCount(), document.RowCount() + 4);
    change.Commit({});
  }

  // The data rows' texts, stably sorted by each sort's keys in turn, as the texts order.
  static TableRows Expected(const Document& document, const SortCase& c) {
    TableRows rows;
    for (int r = 1; r < document.RowCount(); ++r) {
      auto& row = rows.emplace_back();
      for (int col = 1; col < document.ColCount(); ++col) row.emplace_back(document.Cell(col, r));
    }
    for (const std::vector<int>& keys : c.sorts) {
      std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        for (const int col : keys) {
          const ValueOrder order(document.FieldOfColumn(col));
          const auto i = static_cast<std::size_t>(col - 1);
          if (const int r = order.SortCompare(a[i], b[i], c.direction); r != 0) return r < 0;
        }
        return false;
      });
    }
    return rows;
  }

  static TableRows DataRows(const Document& document) {
    TableRows rows = AllCells(document);
    rows.erase(rows.begin());
    rows.resize(static_cast<std::size_t>(document.RowCount() - 1));
    for (auto& row : rows) {
      row.erase(row.begin());
      row.resize(static_cast<std::size_t>(document.ColCount() - 1));
    }
    return rows;
  }

  TempDir dir{"sort-opened-rows"};
};

TEST_P(SortOpenedRows, RowsEndInTheOrderOfTheirTexts) {
  const SortCase& c = GetParam();
  for (const TableSource source : {TableSource::Opened, TableSource::Typed}) {
    SCOPED_TRACE(SourceName(source));
    Document document;
    MakeTable(document, source, kFields, Records(), (dir.path / "records.bin").string());
    Edit(document);
    if (c.convert) {
      const auto yes = [](const std::string&, QuestionButtons) { return Answer::Yes; };
      ASSERT_FALSE(ConvertColumns(document, 2, 2, FieldType::Unsigned, 4, yes));
    }
    const TableRows expected = Expected(document, c);
    for (const std::vector<int>& keys : c.sorts) (void)SortRecords(document, keys, c.direction);
    EXPECT_TRUE(SameCells(DataRows(document), expected));
  }
}

constexpr auto kUp = SortDirection::Ascending;
constexpr auto kDown = SortDirection::Descending;

INSTANTIATE_TEST_SUITE_P(
    KeysDirectionsAndSortsAfterSorts, SortOpenedRows,
    ::testing::Values(
        SortCase{"StringUp", {{1}}, kUp, false}, SortCase{"StringDown", {{1}}, kDown, false},
        SortCase{"NumberUp", {{2}}, kUp, false}, SortCase{"NumberDown", {{2}}, kDown, false},
        SortCase{"FloatUp", {{3}}, kUp, false}, SortCase{"FloatDown", {{3}}, kDown, false},
        SortCase{"HexDown", {{4}}, kDown, false}, SortCase{"TwoKeysUp", {{2, 1}}, kUp, false},
        SortCase{"TwoKeysDown", {{3, 4}}, kDown, false},
        SortCase{"NumberThenString", {{2}, {1}}, kUp, false},
        SortCase{"StringThenFloatDown", {{1}, {3}}, kDown, false},
        SortCase{"ConvertedNumberUp", {{2}}, kUp, true},
        SortCase{"ConvertedThenString", {{2}, {1}}, kDown, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
