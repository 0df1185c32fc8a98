// Commands on a document whose rows are the records of a file on disk larger than the row cache,
// beside the same texts typed: the saved bytes are the judge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "column_conversion.h"
#include "document_setup.h"
#include "open_file.h"
#include "record_file.h"
#include "sort_records.h"
#include "temp_dir.h"

namespace recedit {
namespace {

using testing::FillCells;
using testing::Resize;
using testing::SetFieldDescs;
using Text = std::function<std::string(int col, int row)>;

class OpenedRecords : public ::testing::Test {
 protected:
  [[nodiscard]] std::string Path(const std::string& name) const {
    return (temp_.path / name).string();
  }
  // Fills document with text(c, r) in fields x rows.
  static void Type(Document& document, const std::vector<FieldDesc>& fields, int rows,
                   const Text& text) {
    ASSERT_TRUE(Resize(document, fields.size(), static_cast<std::size_t>(rows)));
    SetFieldDescs(document, fields);
    FillCells(document, static_cast<int>(fields.size()), rows, text);
  }
  void Write(const std::string& name, const Document& document) {
    WriteRecordFile(Path(name), HeaderItems{}, document);
  }
  // The table takes fields, then name's records (the file has no field table).
  void Open(Document& document, const std::string& name, const std::vector<FieldDesc>& fields) {
    ASSERT_TRUE(Resize(document, fields.size(), 1));
    SetFieldDescs(document, fields);
    RecordFileContent content = ReadRecordFile(Path(name), HeaderItems{}, document.Fields(),
                                               static_cast<std::size_t>(document.RowCount() - 1));
    ASSERT_TRUE(content.loaded);
    ApplyRecordFile(document, content, Path(name));
  }
  [[nodiscard]] std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testing::TempDir temp_{"recedit-opened"};
};

// The sort keeps every key it read, however many rows it read after it.
TEST_F(OpenedRecords, AStringSortOfAnOpenedFileSavesWhatTheTypedTableSaves) {
  std::mt19937 rng(29);
  std::vector<std::string> words(300);
  for (std::string& w : words) {
    w.assign(1 + rng() % 7, 'a');
    for (char& c : w) c = static_cast<char>('a' + rng() % 26);
  }
  const Text text = [&](int c, int r) {
    return c == 1 ? words[static_cast<std::size_t>(r - 1)] : std::to_string(r);
  };
  const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz}, {4, FieldType::Unsigned}};
  Document typed;
  Type(typed, fields, 300, text);
  Write("words.bin", typed);
  ASSERT_TRUE(SortRecords(typed, {1}, SortDirection::Ascending));
  Write("typed.bin", typed);
  Document opened;
  Open(opened, "words.bin", fields);
  ASSERT_TRUE(SortRecords(opened, {1}, SortDirection::Ascending));
  Write("opened.bin", opened);
  EXPECT_EQ(Bytes("opened.bin"), Bytes("typed.bin"));
}

// A column widened to 100 hex bytes decodes into the room its row took at its first read.
TEST_F(OpenedRecords, AColumnConvertedToWideHexLeavesTheOtherTextsOfItsRowInPlace) {
  const Text text = [](int c, int r) { return std::to_string(c * 100000 + r); };
  const std::vector<FieldDesc> fields = {{4, FieldType::Unsigned}, {4, FieldType::Unsigned}};
  Document typed;
  Type(typed, fields, 40, text);
  Write("numbers.bin", typed);
  Document opened;
  Open(opened, "numbers.bin", fields);
  for (Document* document : {&typed, &opened}) {
    ASSERT_FALSE(ConvertColumns(*document, 1, 1, FieldType::Hex, 100, nullptr));
  }
  for (int r = 1; r <= 40; ++r) {
    const std::string_view second = opened.Cell(2, r);
    ASSERT_EQ(opened.Cell(1, r).size(), 200u);
    ASSERT_EQ(second, text(2, r)) << r;
  }
  Write("typed-wide.bin", typed);
  Write("opened-wide.bin", opened);
  EXPECT_EQ(Bytes("opened-wide.bin"), Bytes("typed-wide.bin"));
}

// A later file's records never pass for an earlier one's, wherever its records object lies.
TEST_F(OpenedRecords, EachOpenShowsItsOwnRecords) {
  const std::vector<FieldDesc> fields = {{4, FieldType::Unsigned}};
  for (const int base : {1000, 2000, 3000}) {
    Document typed;
    Type(typed, fields, 100, [base](int, int r) { return std::to_string(base + r); });
    Write(std::to_string(base) + ".bin", typed);
  }
  // The first is read, the second only opened, so that the third's records may take the
  // first's place in memory.
  Document opened;
  Open(opened, "1000.bin", fields);
  EXPECT_EQ(opened.Cell(1, 1), "1001");
  Open(opened, "2000.bin", fields);
  Open(opened, "3000.bin", fields);
  EXPECT_EQ(opened.Cell(1, 1), "3001");
}

}  // namespace
}  // namespace recedit
