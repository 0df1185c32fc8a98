/*
 * Feeds ReadRecordFile malformed and oversized files and checks the message and how much of the
 * file was taken over. Each listed case writes its bytes to a file, reads them against a table of
 * fixed shape and compares the failure, the problems, the loaded flag and the resulting shape.
 * That shape comes from the content when it is marked as reshaped and is otherwise the table's
 * own, so 1 column by 3 rows means that the table was left alone. Two separate tests cover a huge
 * layout without records and a file with one record too many.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "field_desc_print.h"
#include "record_bytes.h"
#include "record_file.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

// Files made to harm the reader: each gives its failure or its complaint, nothing more, and the
// shape it gives the table says how far the reader went. The table it is read into has one
// 2-byte unsigned field by 3 records.
struct HostileCase {
  // GoogleTest takes this as the end of the test's name, so it must be unique among the cases and
  // hold only letters, digits and underscores.
  const char* name;
  HeaderItems format;
  std::string bytes;
  // Without a value the read must report no failure; the cases that expect none list a problem
  // instead.
  std::optional<std::string> failure;  // "%s" stands for the file's path
  std::vector<std::string> problems;
  // This is independent of failure: a file with bytes left over after its last whole record gives
  // a failure and is loaded all the same.
  bool loaded;
  std::size_t cols;
  std::size_t rows;
};

const std::vector<FieldDesc> kTableFields = {{2, FieldType::Unsigned}};
constexpr std::size_t kTableRecords = 3;

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  [[nodiscard]] std::string Path(const char* name) const { return (temp_.path / name).string(); }
  // The content's own counts are used only when it is marked as reshaped; otherwise the table
  // keeps the shape it had before the read.
  [[nodiscard]] static std::size_t ColsAfter(const RecordFileContent& content) {
    return content.reshaped ? content.fieldCount : kTableFields.size();
  }
  [[nodiscard]] static std::size_t RowsAfter(const RecordFileContent& content) {
    return content.reshaped ? content.recordCount : kTableRecords;
  }
  TempDir temp_{"recedit-hostile"};
};

TEST_P(HostileFileTest, GivesAClearMessage) {
  const HostileCase& c = GetParam();
  WriteFile(Path("h.bin"), c.bytes);
  const RecordFileContent content =
      ReadRecordFile(Path("h.bin"), c.format, kTableFields, kTableRecords);
  // The case is shared and constant, so the path, known only once the temporary directory exists,
  // goes into a copy. For a case without a failure the position is npos and nothing is replaced.
  std::optional<std::string> failure = c.failure;
  if (const auto at = failure ? failure->find("%s") : std::string::npos; at != std::string::npos) {
    failure->replace(at, 2, Path("h.bin"));
  }
  EXPECT_EQ(content.failure, failure);
  EXPECT_EQ(content.problems, c.problems);
  EXPECT_EQ(content.loaded, c.loaded);
  EXPECT_EQ(ColsAfter(content), c.cols);
  EXPECT_EQ(RowsAfter(content), c.rows);
}

const HeaderItems kAll{.id = "ID",
                       .versionMajor = 1,
                       .hasHeaderLength = true,
                       .hasFieldTable = true,
                       .hasRecordCount = true};

// The largest field table: 65535 fields of 65534 bytes, records of almost 4 GiB.
std::string HugeFieldTable(std::size_t trailing) {
  // The count takes 2 bytes and each field 4, so the header has 2 + 65535 * 4 = 262142 bytes. A
  // record would take 65535 * 65534 = 4294770690 bytes, which still fits in 32 unsigned bits.
  FileBytes b;
  b.U16(65535);
  for (int i = 0; i < 65535; ++i) b.Field(65534, FieldType::Asciiz);
  return b.Zeros(trailing).data;
}

// Messages count bytes from 1. A table of 65535 fields takes 262140 bytes after its 2-byte count,
// hence bytes 3 to 262142, while that file has 2 + 10 = 12. In HeaderLengthLies the header really
// takes 2 + 2 + 4 = 8 bytes, not 65535, and nothing is loaded. A wrong record count is milder: two
// records are present, yet the file is loaded and the stated 65535 rows are kept. A header item
// cut off by the end of the file leaves the table as it was.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileTest,
    ::testing::Values(
        HostileCase{
            "OneByteWithoutHeader",
            {},
            "\x01",
            "Bad file\r\n%s\r\nRecords of 1 field take 2 bytes, but the file is 1 byte long: "
            "0 bytes of header, 0 whole records and 1 byte more.",
            {},
            true,
            1,
            0},
        HostileCase{
            "OneByteWithId",
            {.id = "ABCD"},
            "\x01",
            "Bad file\r\n%s\r\nThe ID item takes bytes 1 to 4, but the file is 1 byte long.",
            {},
            false,
            1,
            3},
        HostileCase{
            "EmptyWithEveryItem",
            kAll,
            "",
            "Bad file\r\n%s\r\nThe ID item takes bytes 1 to 2, but the file is 0 bytes long.",
            {},
            false,
            1,
            3},
        HostileCase{"FieldTableLongerThanTheFile",
                    {.id = "", .hasFieldTable = true},
                    FileBytes().U16(65535).Zeros(10).data,
                    "Bad file\r\n%s\r\nThe field table says 65535 fields, which take bytes 3 to "
                    "262142, but the file is 12 bytes long.",
                    {},
                    false,
                    1,
                    3},
        HostileCase{"HugeRecordAndAFewBytes",
                    {.id = "", .hasFieldTable = true},
                    HugeFieldTable(100),
                    "Bad file\r\n%s\r\nThe field table says 65535 fields of 4294770690 bytes, but "
                    "the file is 262242 bytes long: 262142 bytes of header, 0 whole records and "
                    "100 bytes more.",
                    {},
                    true,
                    65535,
                    0},
        HostileCase{"HeaderLengthLies",
                    {.id = "", .hasHeaderLength = true, .hasFieldTable = true},
                    FileBytes().U16(65535).U16(1).Field(2, FieldType::Unsigned).U16(1).data,
                    std::nullopt,
                    {"bad Header Length"},
                    false,
                    1,
                    3},
        HostileCase{"RecordCountLies",
                    {.id = "", .hasRecordCount = true},
                    FileBytes().U16(65535).U16(1).U16(2).data,
                    std::nullopt,
                    {"bad Records Count"},
                    true,
                    1,
                    65535},
        HostileCase{"TypeAndLengthAllOnes",
                    {.id = "", .hasFieldTable = true},
                    FileBytes().U16(1).Field(65535, 65535).Zeros(20).data,
                    std::nullopt,
                    {"bad Field Type"},
                    false,
                    1,
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

// A file may hold no records after its header; the huge layout is then taken over as it is.
TEST_F(HostileFileTest, HugeLayoutWithoutRecordsLoadsNothing) {
  // With nothing after the field table the file ends right at its header, so there is no partial
  // record to complain about, unlike the case with 100 bytes more.
  WriteFile(Path("h.bin"), HugeFieldTable(0));
  const RecordFileContent content =
      ReadRecordFile(Path("h.bin"), {.id = "", .hasFieldTable = true}, kTableFields, kTableRecords);
  EXPECT_EQ(content.failure, std::nullopt);
  EXPECT_EQ(content.problems, std::vector<std::string>{});
  EXPECT_TRUE(content.loaded);
  EXPECT_EQ(ColsAfter(content), 65535u);
  EXPECT_EQ(RowsAfter(content), 0u);
  // The fields are optional and are dereferenced next, so the test has to stop here if they are
  // missing.
  ASSERT_TRUE(content.fields);
  // The last field is checked because it is right only if the table was read to its end.
  EXPECT_EQ(content.fields->back(), (FieldDesc{65534, FieldType::Asciiz}));
}

// More records than a table can hold: refused before any is read (the file is sparse).
TEST_F(HostileFileTest, MoreRecordsThanATableHoldsAreRefused) {
  const std::string path = Path("big.bin");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // Growing the file this way leaves a hole that reads as zeros, so no data has to be written.
  // With 1-byte records its size is also its record count: 2147483647, one more than the limit in
  // the message.
  ASSERT_EQ(::ftruncate(fd, 2147483647), 0);
  ::close(fd);
  const RecordFileContent content =
      ReadRecordFile(path, {}, {{1, FieldType::Asciiz}}, kTableRecords);
  EXPECT_EQ(content.failure, std::nullopt);
  // The refusal is a problem, not a failure, and the table keeps its 3 records.
  EXPECT_EQ(content.problems,
            std::vector<std::string>{"too many Records (a table holds at most 2147483646)"});
  EXPECT_FALSE(content.loaded);
  EXPECT_EQ(RowsAfter(content), 3u);
}

}  // namespace
}  // namespace recedit::testing
