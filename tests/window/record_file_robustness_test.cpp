#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "record_file_support.h"

namespace recedit::testing {
namespace {

// Files written by other programs, open then save: the same bytes come back.
struct RoundTripCase {
  const char* name;
  std::vector<FieldDesc> fields;
  HeaderItems format;
};

class RoundTripTest : public RecordFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, OpenThenSaveGivesTheSameBytes) {
  const RoundTripCase& c = GetParam();
  std::mt19937_64 random(12345);
  for (int round = 0; round < 3; ++round) {
    const std::uint64_t records = 1 + random() % 300;
    FileBytes bytes = Header(c.format, c.fields, records);
    for (std::uint64_t r = 0; r < records; ++r) {
      for (const FieldDesc& d : c.fields) {
        if (d.Type == FieldType::Unsigned) {
          bytes.U(random(), d.Length);
          continue;
        }
        // Any bytes but zero, then zeros: a field may hold no zero byte at all.
        const std::size_t length = random() % (d.Length + 1u);
        for (std::size_t i = 0; i < length; ++i) {
          bytes.data.push_back(static_cast<char>(1 + random() % 255));
        }
        bytes.Zeros(d.Length - length);
      }
    }
    WriteFile(Path("in.bin"), bytes.data);

    Start({});
    form->settings.format = c.format;
    SetLayout(c.fields, 0);
    Open(Path("in.bin"));
    Save(Path("out.bin"));
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
    ASSERT_EQ(DataRows(), static_cast<int>(records));
    ASSERT_EQ(ReadFile(Path("out.bin")), bytes.data) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RoundTripTest,
    ::testing::Values(RoundTripCase{"OneByteStrings", {{1, FieldType::Asciiz}}, {}},
                      RoundTripCase{"MixedWithoutHeader",
                                    {{4, FieldType::Asciiz},
                                     {1, FieldType::Unsigned},
                                     {3, FieldType::Unsigned},
                                     {8, FieldType::Unsigned},
                                     {7, FieldType::Asciiz}},
                                    {}},
                      RoundTripCase{"MixedWithEveryItem",
                                    {{4, FieldType::Asciiz},
                                     {1, FieldType::Unsigned},
                                     {3, FieldType::Unsigned},
                                     {8, FieldType::Unsigned},
                                     {7, FieldType::Asciiz}},
                                    {.ID = "REC",
                                     .VersionMajor = 3,
                                     .VersionMinor = 1,
                                     .HasHeaderLength = true,
                                     .HasFieldTable = true,
                                     .HasRecordCount = true}},
                      RoundTripCase{"WideStringsWithFieldTable",
                                    {{300, FieldType::Asciiz}, {2, FieldType::Unsigned}},
                                    {.ID = "", .HasFieldTable = true, .HasRecordCount = true}},
                      RoundTripCase{"EveryUnsignedLength",
                                    {{1, FieldType::Unsigned},
                                     {2, FieldType::Unsigned},
                                     {3, FieldType::Unsigned},
                                     {4, FieldType::Unsigned},
                                     {5, FieldType::Unsigned},
                                     {6, FieldType::Unsigned},
                                     {7, FieldType::Unsigned},
                                     {8, FieldType::Unsigned}},
                                    {.ID = "", .HasHeaderLength = true, .HasFieldTable = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Files made to harm the reader: each gives its message, nothing more, and the table shape says
// how far the reader went. A table of one 2-byte unsigned field by 3 records is open before.
struct HostileCase {
  const char* name;
  HeaderItems format;
  std::string bytes;
  std::string message;  // "%s" stands for the file's path
  bool loaded;
  int cols;
  int rows;
};

class HostileFileTest : public RecordFileTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, GivesAClearMessage) {
  const HostileCase& c = GetParam();
  SetLayout({{2, FieldType::Unsigned}}, 3);
  form->settings.format = c.format;
  WriteFile(Path("h.bin"), c.bytes);
  Open(Path("h.bin"));
  std::string message = c.message;
  if (const auto at = message.find("%s"); at != std::string::npos) {
    message.replace(at, 2, Path("h.bin"));
  }
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{message});
  EXPECT_EQ(platform.status[0], c.loaded ? "Data is loaded" : "");
  EXPECT_EQ(DataCols(), c.cols);
  EXPECT_EQ(DataRows(), c.rows);
}

const HeaderItems kAll{.ID = "ID",
                         .VersionMajor = 1,
                         .HasHeaderLength = true,
                         .HasFieldTable = true,
                         .HasRecordCount = true};

// The largest field table: 65535 fields of 65534 bytes, records of almost 4 GiB.
std::string HugeFieldTable(std::size_t trailing) {
  FileBytes b;
  b.U16(65535);
  for (int i = 0; i < 65535; ++i) b.Field(65534, FieldType::Asciiz);
  return b.Zeros(trailing).data;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileTest,
    ::testing::Values(
        HostileCase{"OneByteWithoutHeader", {}, "\x01", "Bad file\r\n%s", true, 1, 0},
        HostileCase{"OneByteWithId", {.ID = "ABCD"}, "\x01", "Bad file\r\n%s", false, 1, 3},
        HostileCase{"EmptyWithEveryItem", kAll, "", "Bad file\r\n%s", false, 1, 3},
        HostileCase{"FieldTableLongerThanTheFile",
                    {.ID = "", .HasFieldTable = true},
                    FileBytes().U16(65535).Zeros(10).data,
                    "Bad file\r\n%s",
                    false,
                    1,
                    3},
        HostileCase{"HugeRecordAndAFewBytes",
                    {.ID = "", .HasFieldTable = true},
                    HugeFieldTable(100),
                    "Bad file\r\n%s",
                    true,
                    65535,
                    0},
        HostileCase{"HeaderLengthLies",
                    {.ID = "", .HasHeaderLength = true, .HasFieldTable = true},
                    FileBytes().U16(65535).U16(1).Field(2, FieldType::Unsigned).U16(1).data,
                    "Errors in the binary file:\r\n- bad Header Length",
                    false,
                    1,
                    3},
        HostileCase{"RecordCountLies",
                    {.ID = "", .HasRecordCount = true},
                    FileBytes().U16(65535).U16(1).U16(2).data,
                    "Errors in the binary file:\r\n- bad Records Count",
                    true,
                    1,
                    65535},
        HostileCase{"TypeAndLengthAllOnes",
                    {.ID = "", .HasFieldTable = true},
                    FileBytes().U16(1).Field(65535, 65535).Zeros(20).data,
                    "Errors in the binary file:\r\n- bad Field Type",
                    false,
                    1,
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

// A file may hold no records after its header; the huge layout is then taken over as it is.
TEST_F(RecordFileTest, HugeLayoutWithoutRecordsLoadsNothing) {
  form->settings.format.HasFieldTable = true;
  WriteFile(Path("h.bin"), HugeFieldTable(0));
  Open(Path("h.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(platform.status[0], "Data is loaded");
  EXPECT_EQ(DataCols(), 65535);
  EXPECT_EQ(DataRows(), 0);
  EXPECT_EQ(form->document.Fields().back(), (FieldDesc{65534, FieldType::Asciiz}));
}

// More records than a table can hold: refused before any is read (the file is sparse).
TEST_F(RecordFileTest, MoreRecordsThanATableHoldsAreRefused) {
  SetLayout({{1, FieldType::Asciiz}}, 3);
  const std::string path = Path("big.bin");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 2147483647), 0);
  ::close(fd);
  Open(path);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"Errors in the binary file:\r\n- too many Records (a table "
                                     "holds at most 2147483646)"});
  EXPECT_EQ(platform.status[0], "");
  EXPECT_EQ(DataRows(), 3);
}

}  // namespace
}  // namespace recedit::testing
