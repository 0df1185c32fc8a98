/*
 * Exercises RecordFileReader and RecordFileWriter on files on disk, with ReadRecordFile and
 * WriteRecordFile beside them, to check that they agree on bytes, counts and messages. A writer
 * takes records filled in through NextRecord or copied from an open file, and the target changes
 * only once Finish succeeds. A reader works out its number of records when it opens the file, so
 * later reads can fail if the file shrinks. RecordSource hands out the whole records in blocks and
 * marks the end with an empty one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "block_file.h"
#include "document.h"
#include "exception.h"
#include "file_records.h"
#include "record_file.h"
#include "record_file_reader.h"
#include "record_file_writer.h"
#include "record_source.h"
#include "temp_dir.h"

namespace recedit {
namespace {

class RecordFileReaderWriterTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  testing::TempDir temp_{"recedit-reader-writer"};
  // It refers into temp_, which is declared first and is therefore built before it and destroyed
  // after it.
  const std::filesystem::path& dir_ = temp_.path;
};

HeaderItems EveryItem() {
  HeaderItems f;
  f.id = "ID";
  f.versionMajor = 1;
  f.hasHeaderLength = f.hasFieldTable = f.hasRecordCount = true;
  return f;
}

TEST_F(RecordFileReaderWriterTest, WritesWhatTheEditorsReaderReadsBack) {
  const std::vector<FieldDesc> fields = {{3, FieldType::Asciiz}, {2, FieldType::Unsigned}};
  {
    RecordFileWriter writer(Path("f.bin"), EveryItem(), fields);
    for (int i = 0; i < 3; ++i) {
      // NextRecord returns the place of the next record's bytes, which the caller fills in field
      // by field; the second field starts after the 3 bytes of the first.
      std::uint8_t* record = writer.NextRecord();
      CodecOrString(FieldType::Asciiz).Encode("ab", 3, record);
      CodecOrString(FieldType::Unsigned).Encode(std::to_string(i), 2, record + 3);
    }
    writer.Finish();
  }
  // No fields and no records are passed in, so what comes back can only stem from the header that
  // the writer produced.
  const RecordFileContent content = ReadRecordFile(Path("f.bin"), EveryItem(), {}, 0);
  EXPECT_EQ(content.problems, std::vector<std::string>{});
  EXPECT_EQ(content.fields, fields);
  ASSERT_TRUE(content.records);
  ASSERT_EQ(content.records->Count(), 3u);
  RecordScratch scratch;
  ASSERT_TRUE(content.records->Decode(2, scratch));
  EXPECT_EQ(scratch.texts[1], "2");

  RecordFileReader reader(Path("f.bin"), EveryItem(), {});
  EXPECT_TRUE(reader.Header().readable);
  EXPECT_EQ(reader.WholeRecords(), 3u);
  EXPECT_EQ(reader.Header().countItem, 3);
  RecordSource source(*content.records);
  const auto block = source.NextBlock();
  // Three records of 3 + 2 = 5 bytes fit in one block. The empty block after it means the end, and
  // Rewind makes the same records available again.
  EXPECT_EQ(block.size(), 15u);
  EXPECT_TRUE(source.NextBlock().empty());
  source.Rewind();
  EXPECT_EQ(source.NextBlock().size(), 15u);
}

TEST_F(RecordFileReaderWriterTest, AWriterWithoutFinishLeavesTheFileAsItWas) {
  std::ofstream(Path("f.bin")) << "old";
  {
    // The writer goes out of scope with a record filled in but without Finish, so the old content
    // must remain.
    RecordFileWriter writer(Path("f.bin"), {}, {{1, FieldType::Unsigned}});
    *writer.NextRecord() = 7;
  }
  EXPECT_EQ(Read(Path("f.bin")), "old");
  HeaderItems counted;
  counted.hasRecordCount = true;
  RecordFileWriter empty(Path("f.bin"), counted, {{1, FieldType::Unsigned}});
  // The format asks for a record count but no record was added. Finish throws, and the target must
  // be as untouched as after an abandoned writer.
  EXPECT_THROW(empty.Finish(), Exception);
  EXPECT_EQ(Read(Path("f.bin")), "old");
}

TEST_F(RecordFileReaderWriterTest, HeaderProblemsAreTheEditorsAndSurviveACutHeader) {
  // The two bytes are just enough for the ID item, so it can be judged wrong before the next item
  // runs past the end. The problem found first must not be lost to the failure.
  std::ofstream(Path("f.bin")) << "XX";  // a wrong ID, then the file ends
  HeaderItems f = EveryItem();
  const RecordFileContent content = ReadRecordFile(Path("f.bin"), f, {}, 0);
  EXPECT_EQ(content.problems, std::vector<std::string>{"bad ID"});
  EXPECT_TRUE(content.failure.has_value());
  EXPECT_THROW(RecordFileReader(Path("f.bin"), f, {}), Exception);
}

// What the reader and the editor's read say of paths that hold no record file.
TEST_F(RecordFileReaderWriterTest, OnlyRegularFilesAreRead) {
  const std::string missing = Path("missing.bin");
  const std::string folder = Path("d.bin");
  std::filesystem::create_directory(folder);
  const std::string pipe = Path("p.bin");
  // Opening a pipe for reading normally blocks until a writer appears, which is why the alarm is
  // set before the loop: its signal would end the process.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::alarm(20);  // a regression ends the run rather than hanging it
  // The editor's read and the reader must give the same text: the system's own for a missing file
  // or a folder, and the general one for a pipe.
  for (const auto& [path, text] : {std::pair{missing, SystemErrorText(ENOENT, &missing)},
                                   std::pair{folder, SystemErrorText(EISDIR, &folder)},
                                   std::pair{pipe, "Bad file\r\n" + pipe}}) {
    const RecordFileContent content = ReadRecordFile(path, {}, {{2, FieldType::Unsigned}}, 3);
    EXPECT_FALSE(content.loaded) << path;
    EXPECT_EQ(content.failure, text);
    // EXPECT_THROW alone would not let the message be compared, so the exception is caught by hand
    // and a successful open is counted as a failure.
    try {
      RecordFileReader reader(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  }
  ::alarm(0);
}

// Records are counted from the file's size: a partial record after them is told apart.
TEST_F(RecordFileReaderWriterTest, CountsWholeRecordsAndThePartOfOneAfterThem) {
  // The file has 2 + 7 = 9 bytes. After the ID, 7 bytes make 2 records of 3 and leave 1 byte over.
  std::ofstream(Path("f.bin")) << "ID" << std::string(7, 'r');
  HeaderItems format;
  format.id = "ID";
  RecordFileReader reader(Path("f.bin"), format, {{3, FieldType::Asciiz}});
  EXPECT_EQ(reader.FileSize(), 9u);
  EXPECT_EQ(reader.Header().bytes, 2u);
  EXPECT_EQ(reader.WholeRecords(), 2u);
  EXPECT_EQ(reader.PartialBytes(), 1u);
  EXPECT_EQ(reader.ReadPartialRecord(), "r");
  const std::vector<FieldDesc> fields = {{3, FieldType::Asciiz}};
  const auto records =
      RecordsOfFile(std::make_shared<RecordFileReader>(Path("f.bin"), format, fields), fields);
  RecordSource source(*records);
  // Only the whole records, 2 * 3 = 6 bytes, are handed out; the leftover byte is reached through
  // ReadPartialRecord alone.
  EXPECT_EQ(source.NextBlock().size(), 6u);
  EXPECT_TRUE(source.NextBlock().empty());
}

// Another program cuts the file short after the open: the records it no longer holds fail.
TEST_F(RecordFileReaderWriterTest, RecordsCutAfterTheOpenFailToRead) {
  std::ofstream(Path("f.bin")) << "abcdef";
  RecordFileReader reader(Path("f.bin"), {}, {{2, FieldType::Asciiz}});
  ASSERT_EQ(reader.WholeRecords(), 3u);
  // Three bytes hold record 0 and half of record 1, so a read starting at record 1 must fail
  // although the reader counted 3 records.
  ASSERT_EQ(::truncate(Path("f.bin").c_str(), 3), 0);
  // This has room for two records of 2 bytes, the most that is asked for below.
  std::uint8_t bytes[4];
  EXPECT_TRUE(reader.TryReadRecords(0, 1, bytes));
  EXPECT_FALSE(reader.TryReadRecords(1, 2, bytes));
  try {
    // ReadRecords reports by exception what TryReadRecords reports by returning false.
    reader.ReadRecords(1, 1, bytes);
    ADD_FAILURE() << "a record beyond the end was read";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Bad file\r\n" + Path("f.bin"));
  }
}

// A writer copies records of an open file as the file holds them, and counts them.
TEST_F(RecordFileReaderWriterTest, CopiedRecordsAreTheFilesBytes) {
  const std::vector<FieldDesc> fields = {{2, FieldType::Asciiz}};
  std::ofstream(Path("a.bin")) << "aabbccdd";
  const RecordFileContent content = ReadRecordFile(Path("a.bin"), {}, fields, 0);
  ASSERT_TRUE(content.records);
  HeaderItems counted;
  counted.hasRecordCount = true;
  RecordFileWriter writer(Path("b.bin"), counted, fields);
  // The arguments are the first record, from 0, and the number of records, so this copies "bb" and
  // "cc". Copied and filled-in records land in the file in the order of the calls.
  writer.CopyRecords(*content.records, 1, 2);
  std::memcpy(writer.NextRecord(), "xy", 2);
  writer.CopyRecords(*content.records, 0, 1);
  EXPECT_EQ(writer.Records(), 4u);
  writer.Finish("tail");
  // The count item holds 4 in its 2 bytes, the four records take 8 and the text given to Finish 4,
  // which makes 14. The length is stated because the second byte is zero.
  EXPECT_EQ(Read(Path("b.bin")), std::string("\4\0bbccxyaatail", 14));
}

// A save of an opened file's own records copies them in runs, reporting between the runs, so
// that it can be cancelled halfway like any other save.
TEST_F(RecordFileReaderWriterTest, ASaveThatCopiesRecordsReportsAsItGoesAndCanBeCancelled) {
  constexpr int kRecords = 200000;
  const std::vector<FieldDesc> fields = {{2, FieldType::Asciiz}};
  std::ofstream(Path("a.bin")) << std::string(2 * kRecords, 'r');
  RecordFileContent content = ReadRecordFile(Path("a.bin"), {}, fields, 0);
  Document document;
  {
    Change open(document, {}, false);
    // Row 0 is no record, hence one row more than there are records, and one column more than the
    // single field.
    open.SetSize(2, kRecords + 1);
    open.SetFields(fields);
    open.OpenRecords(std::move(content.records));
    open.Commit({});
  }
  ASSERT_TRUE(document.ShowsFileLayout());
  std::vector<std::uint64_t> reports;
  // Returning true lets the save go on; returning false, as further down, cancels it.
  WriteRecordFile(Path("b.bin"), {}, document, [&](std::uint64_t done, std::uint64_t) {
    reports.push_back(done);
    return true;
  });
  EXPECT_EQ(Read(Path("b.bin")), Read(Path("a.bin")));
  ASSERT_GE(reports.size(), 3u);
  // The first report must come before all records are done. Together with the minimum of three
  // reports this rules out a save that copies everything in one go and reports only at the end.
  EXPECT_LT(reports.front(), std::uint64_t{kRecords});
  EXPECT_THROW(WriteRecordFile(Path("c.bin"), {}, document,
                               [](std::uint64_t, std::uint64_t) { return false; }),
               OperationCancelled);
  // A cancelled save must not leave a partly written file under the target's name.
  EXPECT_FALSE(std::filesystem::exists(Path("c.bin")));
}

}  // namespace
}  // namespace recedit
