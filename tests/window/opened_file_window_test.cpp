// The window's commands on a file opened as a person opens one (far more records than the row
// cache holds) and on the same texts typed: what the saved file holds afterwards is what the
// commands were to make of the texts, on either.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "opened_table.h"
#include "record_file_support.h"
#include "row_encoding.h"
#include "search_request.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 1100;
// Columns count from 1 as in the grid, so indexing a row's texts or kFields takes one off.
enum Column { kWord = 1, kId, kSigned, kHex, kFloat, kName };
const std::vector<FieldDesc> kFields = {{8, FieldType::Asciiz},   {2, FieldType::Unsigned},
                                        {4, FieldType::SignedBE}, {3, FieldType::Hex},
                                        {4, FieldType::Float},    {6, FieldType::Asciiz}};

// Makes the same records on each run from a fixed seed. Words, signed numbers and hex values
// repeat often, so sorts meet many ties; ids and names are unique and rise with the record number.
TableRows MakeRows() {
  std::mt19937 rng(1100);
  const char* const words[] = {"", "a", "ab", "b", "ba", "abc", "b b"};
  const char* const hex[] = {"000000", "00FF00", "0A0B0C", "FFFFFF", "123456"};
  TableRows rows;
  for (int r = 0; r < kRecords; ++r) {
    // Values in braces are evaluated left to right, so the random draws keep their order. The
    // casts to int come before the subtraction, which would otherwise wrap in unsigned arithmetic.
    rows.push_back({words[rng() % 7], std::to_string(r + 1),
                    std::to_string(static_cast<int>(rng() % 41) - 20), hex[rng() % 5],
                    std::to_string(static_cast<int>(rng() % 64) - 32) + ".5",
                    "r" +
                        std::string(r + 1 < 10     ? "000"
                                    : r + 1 < 100  ? "00"
                                    : r + 1 < 1000 ? "0"
                                                   : "") +
                        std::to_string(r + 1)});
  }
  return rows;
}

// Built on first use and shared by the tests, which copy it before making changes.
const TableRows& Rows() {
  static const TableRows rows = MakeRows();
  return rows;
}

// Each test runs once for the typed table and once for the opened file, and has to save the same
// bytes either way.
class OpenedFileWindow : public OneRowCache,
                         public RecordFileTest,
                         public ::testing::WithParamInterface<TableSource> {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because ShowTable works on what it prepares.
    RecordFileTest::SetUp();
    ShowTable(GetParam(), kFields, Rows());
    ASSERT_EQ(DataRows(), kRecords);
  }
  // Saves as a person does: over the opened file, or under a new name for the typed table.
  std::string SaveAndRead() {
    if (GetParam() == TableSource::Opened) {
      form->Files().Save();
    } else {
      Save(Path("records.bin"));
    }
    EXPECT_FALSE(form->Content().Modified());
    // A command that reports something leaves a message, so its test has to clear the messages
    // before saving.
    EXPECT_TRUE(MessageTexts().empty());
    return ReadFile(Path("records.bin"));
  }
  // The saved file holds rows, and the record bytes pane shows each saved record.
  void ExpectSaved(const TableRows& rows) {
    const std::string saved = SaveAndRead();
    const std::string expected = EncodedRecords(kFields, rows);
    int differing = 0;
    const std::size_t size = LayoutOf(kFields).recordSize;
    // Differing records are counted rather than reported one by one. The second condition keeps
    // compare from starting past the end of a short file, where it would throw; the size check
    // below then reports the shortage.
    for (std::size_t i = 0; i < rows.size() && i * size < saved.size(); ++i) {
      differing += saved.compare(i * size, size, expected, i * size, size) != 0;
    }
    EXPECT_EQ(differing, 0) << "records saved other than expected";
    EXPECT_EQ(saved.size(), expected.size());
    // Rows far apart are read, so the pane can't be served from one stretch of cached rows.
    for (int row : {1, 300, DataRows()}) {
      const EncodedRow pane = EncodeRow(form->Content(), row);
      EXPECT_EQ(std::string(pane.bytes.begin(), pane.bytes.end()),
                saved.substr(static_cast<std::size_t>(row - 1) * size, size))
          << "pane of row " << row;
    }
  }
  // The rows after a stable sort by keys, compared as compare says.
  static TableRows SortedRows(
      const std::vector<int>& keys,
      const std::function<int(int, const std::string&, const std::string&)>& compare) {
    TableRows rows = Rows();
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      // The first key that differs decides. Full ties return false, as the ordering requires, and
      // the stable sort then keeps them in record order.
      for (int key : keys) {
        const auto k = static_cast<std::size_t>(key - 1);
        if (const int c = compare(key, a[k], b[k]); c != 0) return c < 0;
      }
      return false;
    });
    return rows;
  }
};

int Ascending(int col, const std::string& a, const std::string& b) {
  // Hex texts have equal length and upper-case digits, so text order is byte order. Numbers are
  // compared by value, because as text "10" would come before "9".
  if (col == kWord || col == kHex || col == kName) return a.compare(b);
  const double x = std::stod(a);
  const double y = std::stod(b);
  return x < y ? -1 : x > y;
}

// Swapping the arguments leaves ties at 0, so equal records keep their order; reversing an
// ascending result would turn them round.
int Descending(int col, const std::string& a, const std::string& b) { return Ascending(col, b, a); }

TEST_P(OpenedFileWindow, SortingASelectedStringColumnThenSaving) {
  SelectWholeColumns(form->Grid(), kWord, kWord);
  form->DataView().SortBySelectedColumns(SortDirection::Ascending);
  ExpectSaved(SortedRows({kWord}, Ascending));
}

TEST_P(OpenedFileWindow, SortingByHexDescendingThenSaving) {
  SelectWholeColumns(form->Grid(), kHex, kHex);
  form->DataView().SortBySelectedColumns(SortDirection::Descending);
  ExpectSaved(SortedRows({kHex}, Descending));
}

TEST_P(OpenedFileWindow, SortingBySeveralSelectedColumnsThenSaving) {
  // The selection spans columns 3 and 4: the signed number decides first, and hex settles its
  // ties.
  SelectWholeColumns(form->Grid(), kSigned, kHex);
  form->DataView().SortBySelectedColumns(SortDirection::Ascending);
  ExpectSaved(SortedRows({kSigned, kHex}, Ascending));
}

TEST_P(OpenedFileWindow, CopyingAndPastingManyRowsThenSaving) {
  // Rows 2 to 801 are 800 rows; pasted at 301 they end exactly on row 1100. Source and target
  // overlap in rows 301 to 801, so the expected texts below come from the untouched Rows(), not
  // from the copy being changed.
  form->Grid().SetSelection({kWord, 2, kSigned, 801});
  form->Clipboard().Copy();
  form->Grid().SetSelection({kWord, 301, kWord, 301});
  form->Clipboard().Paste();
  TableRows rows = Rows();
  for (int i = 0; i < 800; ++i) {
    for (int c = 0; c < kSigned; ++c) rows[300 + i][c] = Rows()[1 + i][c];
  }
  ExpectSaved(rows);
}

TEST_P(OpenedFileWindow, CuttingAndClearingThenSaving) {
  form->Grid().SetSelection({kWord, 10, kWord, 1000});
  form->Clipboard().Cut();
  form->Grid().SetSelection({kHex, 500, kHex, 1100});
  form->Clipboard().Clear();
  TableRows rows = Rows();
  // Selected rows 10 to 1000 are indexes 9 to 999.
  for (int i = 9; i < 1000; ++i) rows[i][kWord - 1] = "";
  for (int i = 499; i < 1100; ++i) rows[i][kHex - 1] = "";
  ExpectSaved(rows);
}

TEST_P(OpenedFileWindow, InsertingDeletingAndMovingRowsThenSaving) {
  // Deleting 500 rows leaves 600, and two inserted rows make 602. Row 600 is then record 1098,
  // which moves to the top.
  SelectWholeRows(form->Grid(), 20, 519);
  form->RowsColumns().DeleteSelected();
  SelectWholeRows(form->Grid(), 3, 4);
  form->RowsColumns().InsertSelected();
  form->RowsColumns().MoveRow(600, 1);
  TableRows rows = Rows();
  rows.erase(rows.begin() + 19, rows.begin() + 519);
  // An inserted row is expected as zero numbers and empty texts.
  rows.insert(rows.begin() + 2, 2, {"", "0", "0", "", "0", ""});
  // Puts index 599 first and shifts the 599 rows before it down by one; the last two rows stay.
  std::rotate(rows.begin(), rows.begin() + 599, rows.begin() + 600);
  ExpectSaved(rows);
}

TEST_P(OpenedFileWindow, FindingAndReplacingWithARegularExpressionThenSaving) {
  SearchRequest request;
  // The anchors leave words such as "ab" and "ba" alone. The group is empty for "b", which becomes
  // "c", and holds " b" for "b b", which becomes "c b".
  request.text = "^b( b)?$";
  request.options.regularExpression = true;
  request.columns = ColumnScope{kWord, kWord};
  form->Search().ReplaceAllMatches(request, "c\\1");
  platform.messages.clear();
  TableRows rows = Rows();
  for (auto& row : rows) {
    if (row[0] == "b") row[0] = "c";
    if (row[0] == "b b") row[0] = "c b";
  }
  ExpectSaved(rows);
}

TEST_P(OpenedFileWindow, StatisticsOfEachColumnCountEveryRecord) {
  for (int col = kWord; col <= kFloat; ++col) {
    SCOPED_TRACE(col);
    const auto report = form->DataView().ReportOnColumn(col);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->figures.records, static_cast<std::uint64_t>(kRecords));
    // Halves are exact in a 4-byte float, so the minimum and maximum can be compared for equality
    // after the text is parsed.
    if (col == kSigned || col == kFloat) {
      std::vector<double> values;
      for (const auto& row : Rows()) values.push_back(std::stod(row[col - 1]));
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      EXPECT_EQ(std::stod(report->figures.min), *low);
      EXPECT_EQ(std::stod(report->figures.max), *high);
    }
  }
  // The loop has already asserted that this column yields a report, so it is read without another
  // check.
  EXPECT_EQ(form->DataView().ReportOnColumn(kId)->figures.distinct,
            static_cast<std::uint64_t>(kRecords));
}

TEST_P(OpenedFileWindow, ComparingByPositionAndByTheStringKeyAfterASort) {
  TableRows other = Rows();
  // 100.5 lies outside the generated range of -32.5 to 31.5, so record 701 surely differs.
  other[700][kFloat - 1] = "100.5";
  WriteRecords(Path("other.bin"), kFields, other);
  SelectWholeColumns(form->Grid(), kName, kName);
  form->DataView().SortBySelectedColumns(SortDirection::Descending);
  ASSERT_TRUE(form->Compare().CompareWithFile(Path("other.bin"), {}));
  // The descending sort puts record 1101 - r on row r. With 1100 rows no record keeps its place,
  // so by position all of them differ.
  EXPECT_EQ(platform.status[0], "1100 records differ, 0 only here, 0 only there");
  form->Compare().StopComparing();
  // Key columns are given from 0, hence the - 1. Matched by name, only the changed record is left.
  ASSERT_TRUE(form->Compare().CompareWithFile(Path("other.bin"), {kName - 1}));
  EXPECT_EQ(platform.status[0], "1 records differ, 0 only here, 0 only there");
  // Record 701 is row 400 after the sort.
  EXPECT_EQ(form->Compare().ShadeOf(kFloat, 400), CellShade::Changed);
  form->Grid().SetSelection({kFloat, 400, kFloat, 400});
  form->Compare().TakeOtherValue();
  // The comparison ends before saving; the value taken from the other file has to remain in the
  // table.
  form->Compare().StopComparing();
  TableRows rows = SortedRows({kName}, Descending);
  rows[399][kFloat - 1] = "100.5";
  ExpectSaved(rows);
}

// The last argument names each run by its source; such names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sources, OpenedFileWindow,
                         ::testing::Values(TableSource::Typed, TableSource::Opened),
                         [](const auto& info) { return SourceName(info.param); });

}  // namespace
}  // namespace recedit::testing
