/*
 * Reads and saves small record files to check two rules. Without a count item, the number of
 * records is the number of whole records in the file, whatever the table held before. The bytes of
 * a string field after its first zero are kept through a read and a save, although the text shown
 * ends at that zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record_bytes.h"
#include "cell_row.h"
#include "record_file.h"
#include "temp_dir.h"

namespace recedit {
namespace {

using namespace std::string_literals;
using testing::FileBytes;

class RecordFileIoTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (temp_.path / name).string(); }
  testing::TempDir temp_{"recedit-record-io"};
};

// The table stood at 5 records, the file holds 3: the table takes the file's count.
TEST_F(RecordFileIoTest, WithoutACountItemTheCountIsTheFilesWholeRecords) {
  const std::vector<FieldDesc> fields = {{2, FieldType::Unsigned}};
  // Starting from 1 and from 5 records makes the table grow once and shrink once. The file has 3 *
  // 2 + 1 = 7 bytes, so the "x" is a partial record and is not counted.
  for (const std::size_t tableRecords : {1u, 5u}) {
    testing::WriteFile(Path("t.bin"), FileBytes().U16(7).U16(8).U16(9).Text("x").data);
    const RecordFileContent content =
        ReadRecordFile(Path("t.bin"), HeaderItems{}, fields, tableRecords);
    ASSERT_TRUE(content.loaded);
    EXPECT_TRUE(content.reshaped);
    EXPECT_EQ(content.recordCount, 3u) << "a table of " << tableRecords;
    ASSERT_TRUE(content.records);
    EXPECT_EQ(content.records->Count(), 3u);
  }
}

TEST_F(RecordFileIoTest, AFileOfNoRecordsCountsNone) {
  const HeaderItems format{.id = "", .hasFieldTable = true};
  testing::WriteFile(Path("t.bin"), FileBytes().U16(1).Field(4, FieldType::Asciiz).data);
  // The fields come from the file's own table, so none are passed. The 5 records of the table must
  // give way to 0.
  const RecordFileContent content = ReadRecordFile(Path("t.bin"), format, {}, 5);
  ASSERT_TRUE(content.loaded);
  EXPECT_EQ(content.recordCount, 0u);
}

// A string cell stores the bytes after its first zero; the text shown ends before it.
TEST_F(RecordFileIoTest, AStringFieldKeepsItsBytesAfterTheFirstZero) {
  const std::vector<FieldDesc> fields = {
      {8, FieldType::Asciiz}, {4, FieldType::Asciiz}, {3, FieldType::Asciiz}};
  // The s suffix keeps the zeros inside the literals. The parts fill 8 + 4 + 3 = 15 bytes, one
  // record, and "xyz" fills its field with no zero to end it.
  testing::WriteFile(Path("t.bin"), "AB\0CD\0\0\0"s + "\0\0\0Q"s + "xyz"s);
  const RecordFileContent content = ReadRecordFile(Path("t.bin"), HeaderItems{}, fields, 1);
  ASSERT_TRUE(content.records);
  ASSERT_EQ(content.records->Count(), 1u);
  RecordScratch scratch;
  ASSERT_TRUE(content.records->Decode(0, scratch));
  EXPECT_EQ(CellTextOf(scratch.texts[0]), "AB");
  EXPECT_EQ(scratch.texts[0], "AB\0CD"s);  // zeros after the last byte cost nothing
  EXPECT_EQ(CellTextOf(scratch.texts[1]), "");
  EXPECT_EQ(scratch.texts[1], "\0\0\0Q"s);
  EXPECT_EQ(scratch.texts[2], "xyz");
}

TEST_F(RecordFileIoTest, SavingWritesTheBytesAfterAStringsZeroBack) {
  Document document;
  {
    Change change(document, "cells");
    change.SetFields({{8, FieldType::Asciiz}, {2, FieldType::Unsigned}});
    // Row 0 and column 0 are counted too but hold no record data, so 3 by 3 gives 2 fields and 2
    // records. SetCell takes the column first.
    change.SetSize(3, 3);
    change.SetCell(1, 1, "AB\0CD"s);
    change.SetCell(2, 1, "7");
    change.SetCell(1, 2, "\0\0Q"s);
    change.SetCell(2, 2, "8");
    change.Commit({});
  }
  WriteRecordFile(Path("t.bin"), HeaderItems{}, document);
  // Each string is padded with zeros to its 8 bytes, and the zeros inside it stay where they were.
  EXPECT_EQ(testing::ReadFile(Path("t.bin")),
            FileBytes().Text("AB\0CD\0\0\0"s).U16(7).Text("\0\0Q\0\0\0\0\0"s).U16(8).data);
}

}  // namespace
}  // namespace recedit
