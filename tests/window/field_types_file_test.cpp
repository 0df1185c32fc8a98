/*
 * Checks how field types pass between file bytes and cell texts, and how files with a bad field
 * table are refused. Tests build the bytes by hand, open or save through the window, then compare
 * rows, messages and whole files. The format setting has to be stored before the open or save that
 * relies on it, since it says whether the header holds a field table.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "record_file_support.h"

namespace recedit::testing {
namespace {

// Each entry is a length in bytes and a type. The order is shared with SpecialRecords and the
// expected rows below, so a change here must be made there too.
const std::vector<FieldDesc> kEveryType = {{6, FieldType::Asciiz},   {3, FieldType::Unsigned},
                                           {3, FieldType::Signed},   {2, FieldType::UnsignedBE},
                                           {8, FieldType::SignedBE}, {4, FieldType::Float},
                                           {8, FieldType::Float},    {4, FieldType::FloatBE},
                                           {8, FieldType::FloatBE},  {5, FieldType::Hex}};
// The sum of the lengths above, 51 bytes. It must follow kEveryType, because the random records
// are sized and located with it.
constexpr std::size_t kRecordSize = 6 + 3 + 3 + 2 + 8 + 4 + 8 + 4 + 8 + 5;

HeaderItems WithFieldTable() {
  HeaderItems format;
  format.hasFieldTable = true;
  return format;
}

// Records of random bytes hit NaNs with payloads, denormals and negative zeros only by chance:
// these records put them in on purpose.
std::string SpecialRecords() {
  // U writes the low byte first, so values for big-endian fields are given byte-swapped. For
  // example, 0x01000000 in 4 bytes is stored as 00 00 00 01, which FloatBE reads as the smallest
  // denormal, 1e-45, and 0x0100 in 2 bytes is stored as 00 01, which UnsignedBE reads as 1.
  FileBytes b;
  b.Text("abc").Zeros(3).U(0xFFFFFF, 3).U(0x800000, 3).U(0xFFFF, 2).U(~0ull, 8);
  b.U(0x80000000, 4).U(0xFFF0000000000001, 8).U(0x01000000, 4).U(0x0100000000000000, 8);
  b.U(0, 5);
  b.Text("\xff\x01z").Zeros(3).U(1, 3).U(0x7FFFFF, 3).U(0x0100, 2).U(0x80, 8);
  // Swapped in the same way, 0x0000C0FF is stored as FF C0 00 00, a negative NaN, and 0xF07F as 7F
  // F0 followed by zeros, which is infinity. The first NaN carries a payload bit that has to
  // survive the round trip.
  b.U(0x7FC00001, 4).U(0x8000000000000000, 8).U(0x0000C0FF, 4).U(0x000000000000F07F, 8);
  b.Text("\x01\x02\xab\xcd\xef");
  return b.data;
}

class FieldTypesFileTest : public RecordFileTest {};

TEST_F(FieldTypesFileTest, AFileHoldingEveryTypeOpensAndSavesByteExactly) {
  std::string file = Header(WithFieldTable(), kEveryType, 0).data;
  file += SpecialRecords();
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(3);
  for (std::size_t i = 0; i < 200 * kRecordSize; ++i) file.push_back(static_cast<char>(random()));
  // Strings end at their first zero byte: only what is before it comes back.
  for (std::size_t r = 2; r < 202; ++r) {
    // Counts back from the end of the file, so the header's size does not matter. Records 0 and 1
    // are the special ones; r = 2 lies 200 records before the end and r = 201 is the last record.
    const std::size_t at = file.size() - (202 - r) * kRecordSize;
    // The string is the first field of the record, so it starts at offset 0. It becomes "abcde"
    // and a zero byte, leaving nothing after the terminator that a save would lose.
    for (std::size_t i = 0; i < 6; ++i) file[at + i] = i < 5 ? static_cast<char>('a' + i) : '\0';
  }
  WriteFile(Path("every.bin"), file);
  form->settings.format = WithFieldTable();
  Open(Path("every.bin"));
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(form->document.Fields(), kEveryType);
  // A NaN is shown with its bits in parentheses when it is not the plain one, as a text without
  // them could not be saved back to the same bytes.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"abc", "16777215", "-8388608", "65535", "-1", "-0",
                                              "-nan(0x7ff0000000000001)", "1e-45", "5e-324",
                                              "0000000000"}));
  EXPECT_EQ(Row(2),
            (std::vector<std::string>{"\xff\x01z", "1", "8388607", "1", "-9223372036854775808",
                                      "nan(0x7fc00001)", "-0", "-nan", "inf", "0102ABCDEF"}));
  Save(Path("copy.bin"));
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(Path("copy.bin")), file);
}

TEST_F(FieldTypesFileTest, AShortHexTextIsPaddedWithZeroBytesOnSave) {
  const std::vector<FieldDesc> fields = {{4, FieldType::Hex}, {2, FieldType::Signed}};
  SetLayout(fields, 2);
  SetRow(1, {"AB", "-2"});
  // An odd number of digits fills the high half of the last byte: "ABC" becomes AB C0, then two
  // zero bytes complete the field of 4.
  SetRow(2, {"ABC", "5"});
  form->settings.format = WithFieldTable();
  Save(Path("t.bin"));
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  FileBytes expected = Header(WithFieldTable(), fields, 2);
  expected.Text("\xab").Zeros(3).U(0xFFFE, 2).Text("\xab\xc0").Zeros(2).U(5, 2);
  EXPECT_EQ(ReadFile(Path("t.bin")), expected.data);
}

TEST_F(FieldTypesFileTest, ATextTheTypeCannotWriteFailsTheSaveAndTheOldFileStays) {
  WriteFile(Path("t.bin"), "old contents");
  SetLayout({{4, FieldType::Float}}, 1);
  // The exponent has no digits, so the text is no number. The save has to find this out without
  // having touched the existing file.
  SetRow(1, {"1e"});
  Save(Path("t.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"'1e' is not a valid floating point value"});
  EXPECT_EQ(ReadFile(Path("t.bin")), "old contents");
}

// Codes beside the known ones, and lengths outside a type's range, are refused on open.
struct BadField {
  const char* name;
  FieldDesc desc;
  const char* problem;
};

// Uses WithParamInterface because RecordFileTest already brings in the gtest base class;
// TestWithParam would add a second one.
class BadFieldTest : public RecordFileTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadFieldTest, IsRefusedAndTheTableStays) {
  const BadField& c = GetParam();
  form->settings.format = WithFieldTable();
  SetLayout({{2, FieldType::Unsigned}}, 1);
  SetRow(1, {"7"});
  // Marked as saved so that no question about unsaved changes comes before the open.
  MarkSaved(form->document);
  WriteFile(Path("bad.bin"),
            FileBytes().U16(1).Field(c.desc.length, c.desc.type).Zeros(c.desc.length + 1u).data);
  Open(Path("bad.bin"));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{std::string("Errors in the binary file:\r\n- ") + c.problem});
  EXPECT_EQ(Row(1), std::vector<std::string>{"7"});
}

// The names become part of the test names, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(BadField{"Code15", {2, FieldType{15}}, "bad Field Type"},
                      BadField{"Code26", {2, FieldType{26}}, "bad Field Type"},
                      // A scale has no room in the field table: a code with one is none.
                      BadField{"PackedWithAScale", {2, FieldType{22 + 32}}, "bad Field Type"},
                      BadField{"SignedOf9", {9, FieldType::Signed}, "bad Field Length"},
                      BadField{"SignedOf0", {0, FieldType::SignedBE}, "bad Field Length"},
                      BadField{"FloatOf6", {6, FieldType::Float}, "bad Field Length"},
                      BadField{"FloatOf2", {2, FieldType::FloatBE}, "bad Field Length"},
                      BadField{"HexOf0", {0, FieldType::Hex}, "bad Field Length"},
                      BadField{"HexOf65535", {65535, FieldType::Hex}, "bad Field Length"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
