/*
 * Checks that records can be written and read as a stream and that the result agrees with
 * ReadRecordFile, which loads a file as a whole. Records are filled in place through the pointer
 * from NextRecord, and only Finish puts the new file where the old one was. On the way back the
 * reader hands out blocks of raw records until an empty one, and Rewind starts again.
 */
#include "record_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exception.h"
#include "record_file.h"

#include "temp_dir.h"

namespace recedit {
namespace {

class RecordStreamTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  testing::TempDir temp_{"recedit-stream"};
  // Refers into temp_, so temp_ has to stay declared before it.
  const std::filesystem::path& dir_ = temp_.path;
};

HeaderItems EveryItem() {
  HeaderItems f;
  f.ID = "ID";
  f.VersionMajor = 1;
  f.HasHeaderLength = f.HasFieldTable = f.HasRecordCount = true;
  return f;
}

TEST_F(RecordStreamTest, WritesWhatTheEditorsReaderReadsBack) {
  const std::vector<FieldDesc> fields = {{3, FieldType::Asciiz}, {2, FieldType::Unsigned}};
  {
    RecordStreamWriter writer(Path("f.bin"), EveryItem(), fields);
    for (int i = 0; i < 3; ++i) {
      std::uint8_t* record = writer.NextRecord();
      EncodeField("ab", FieldType::Asciiz, 3, record);
      // The record is 3 + 2 bytes without padding, so the number starts right after the three
      // string bytes.
      EncodeField(std::to_string(i), FieldType::Unsigned, 2, record + 3);
    }
    writer.Finish();
  }
  const RecordFileContent content = ReadRecordFile(Path("f.bin"), EveryItem(), {}, 0);
  EXPECT_EQ(content.problems, std::vector<std::string>{});
  EXPECT_EQ(content.fields, fields);
  ASSERT_TRUE(content.records);
  ASSERT_EQ(content.records->Count(), 3u);
  RecordScratch scratch;
  // Records are numbered from 0 here: index 2 is the third one, whose number field holds 2.
  ASSERT_TRUE(content.records->Decode(2, scratch));
  EXPECT_EQ(scratch.texts[1], "2");

  RecordStreamReader reader(Path("f.bin"), EveryItem(), {});
  EXPECT_TRUE(reader.Header().readable);
  EXPECT_EQ(reader.WholeRecords(), 3u);
  EXPECT_EQ(reader.Header().countItem, 3);
  const auto block = reader.NextBlock();
  // Three records of five bytes fit in one block. The empty block that follows marks the end.
  EXPECT_EQ(block.size(), 15u);
  EXPECT_TRUE(reader.NextBlock().empty());
  reader.Rewind();
  EXPECT_EQ(reader.NextBlock().size(), 15u);
}

TEST_F(RecordStreamTest, AWriterWithoutFinishLeavesTheFileAsItWas) {
  std::ofstream(Path("f.bin")) << "old";
  {
    RecordStreamWriter writer(Path("f.bin"), {}, {{1, FieldType::Unsigned}});
    *writer.NextRecord() = 7;
  }
  EXPECT_EQ(Read(Path("f.bin")), "old");
  HeaderItems counted;
  counted.HasRecordCount = true;
  RecordStreamWriter empty(Path("f.bin"), counted, {{1, FieldType::Unsigned}});
  // No record was written, and Finish refuses that when the header is to hold a count. The old
  // file survives this failure too.
  EXPECT_THROW(empty.Finish(), Exception);
  EXPECT_EQ(Read(Path("f.bin")), "old");
}

TEST_F(RecordStreamTest, HeaderProblemsAreTheEditorsAndSurviveACutHeader) {
  std::ofstream(Path("f.bin")) << "XX";  // a wrong ID, then the file ends
  HeaderItems f = EveryItem();
  // ReadRecordFile returns the problem found before the cut together with the failure, while the
  // stream reader's constructor throws.
  const RecordFileContent content = ReadRecordFile(Path("f.bin"), f, {}, 0);
  EXPECT_EQ(content.problems, std::vector<std::string>{"bad ID"});
  EXPECT_TRUE(content.failure.has_value());
  EXPECT_THROW(RecordStreamReader(Path("f.bin"), f, {}), Exception);
}

}  // namespace
}  // namespace recedit
