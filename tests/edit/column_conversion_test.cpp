// A change of a column's type on a table whose rows are an opened file's records: the records
// stay the file's (their new values are bytes of the new field), what each cell shows and what a
// save writes are what they would be for the same texts typed, and undo gives the file back.
#include "column_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document.h"
#include "open_file.h"
#include "record_file.h"
#include "temp_dir.h"

namespace recedit {
namespace {

const auto kYes = [](const std::string&, QuestionButtons) { return Answer::Yes; };

class ColumnConversionTest : public ::testing::Test {
 protected:
  // Writes records (field texts per record) under fields, without a header, and opens them.
  void Open(const std::vector<FieldDesc>& fields,
            const std::vector<std::vector<std::string>>& texts,
            const std::string& rawRecords = {}) {
    Document typed;
    {
      Change change(typed, {}, false);
      change.SetSize(static_cast<int>(fields.size()) + 1, static_cast<int>(texts.size()) + 1);
      change.SetFields(fields);
      for (std::size_t r = 0; r < texts.size(); ++r) {
        for (std::size_t c = 0; c < texts[r].size(); ++c) {
          change.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, texts[r][c]);
        }
      }
      change.Commit({});
    }
    const std::string path = Path("in.bin");
    if (rawRecords.empty()) {
      WriteRecordFile(path, kNoHeader, typed);
    } else {
      std::ofstream(path, std::ios::binary) << rawRecords;
    }
    {
      Change layout(doc, {}, false);
      layout.SetSize(static_cast<int>(fields.size()) + 1, 2);
      layout.SetFields(fields);
      layout.Commit({});
    }
    RecordFileContent content = ReadRecordFile(path, kNoHeader, fields, 1);
    ASSERT_TRUE(content.loaded);
    ApplyRecordFile(doc, content, path);
    ASSERT_EQ(doc.RowCount(), static_cast<int>(texts.size()) + 1);
  }
  std::string Path(const std::string& name) const { return (dir_.path / name).string(); }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> texts;
    for (int r = 1; r < doc.RowCount(); ++r) texts.emplace_back(doc.Cell(col, r));
    return texts;
  }
  bool EveryRowIsARecord() const {
    for (int r = 1; r < doc.RowCount(); ++r) {
      if (!doc.FileRecordOf(r)) return false;
    }
    return true;
  }
  std::string Saved() {
    const std::string path = Path("out.bin");
    WriteRecordFile(path, kNoHeader, doc);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Records only: no header items at all.
  const HeaderItems kNoHeader{};
  Document doc;

 private:
  testing::TempDir dir_{"recedit-conversion"};
};

TEST_F(ColumnConversionTest, TheRecordsStayTheFilesAndSaveTheirNewValues) {
  Open({{2, FieldType::Unsigned}, {4, FieldType::Asciiz}},
       {{"258", "ab"}, {"7", "c"}, {"65535", ""}});
  const std::size_t before = doc.HistoryBytes();
  ASSERT_FALSE(ConvertColumns(doc, 1, 1, FieldType::Hex, 2, kYes));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"0201", "0700", "FFFF"}));
  EXPECT_TRUE(EveryRowIsARecord());
  EXPECT_FALSE(doc.ShowsFileLayout());
  // The step holds the new values as bytes, not rows.
  EXPECT_LT(doc.HistoryBytes() - before, std::size_t{4096});
  EXPECT_EQ(Saved(), std::string("\x02\x01"
                                 "ab\0\0"
                                 "\x07\x00"
                                 "c\0\0\0"
                                 "\xff\xff"
                                 "\0\0\0\0",
                                 18));

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"258", "7", "65535"}));
  EXPECT_TRUE(doc.ShowsFileLayout());
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"0201", "0700", "FFFF"}));
}

TEST_F(ColumnConversionTest, AColumnConvertedTwiceShowsWhatTheFirstGaveWhereTheSecondKeepsIt) {
  Open({{2, FieldType::Unsigned}}, {{"300"}, {"5"}, {"4464"}, {"200"}});
  // To one byte: 300 and 4464 are cut to their low bytes; then to a signed byte, where only 200
  // changes.
  ASSERT_FALSE(ConvertColumns(doc, 1, 1, FieldType::Unsigned, 1, kYes));
  const std::vector<std::string> once = {"44", "5", "112", "200"};
  EXPECT_EQ(Column(1), once);
  ASSERT_FALSE(ConvertColumns(doc, 1, 1, FieldType::Signed, 1, kYes));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"44", "5", "112", "-56"}));
  EXPECT_TRUE(EveryRowIsARecord());
  EXPECT_EQ(Saved(), "\x2c\x05\x70\xc8");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(Column(1), once);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"300", "5", "4464", "200"}));
}

TEST_F(ColumnConversionTest, AStringThatKeepsItsTextKeepsTheBytesAfterItsZero) {
  // Two 6-byte strings that hold bytes after their zero.
  Open({{6, FieldType::Asciiz}}, {{"ab"}, {"xyz"}},
       std::string("ab\0QRS"
                   "xyz\0T\0",
                   12));
  ASSERT_FALSE(ConvertColumns(doc, 1, 1, FieldType::Asciiz, 4, kYes));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"ab", "xyz"}));
  EXPECT_EQ(Saved(), std::string("ab\0Q"
                                 "xyz\0",
                                 8));
  ASSERT_FALSE(ConvertColumns(doc, 1, 1, FieldType::Asciiz, 6, kYes));
  EXPECT_EQ(Saved(), std::string("ab\0QRS"
                                 "xyz\0T\0",
                                 12));
}

}  // namespace
}  // namespace recedit
