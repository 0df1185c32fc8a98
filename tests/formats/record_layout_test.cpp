/*
 * Checks the byte layout of a record file's header and of single fields, and how number cells are
 * parsed. The field cases run through one parameterized test that encodes a text, compares the
 * bytes, and then decodes the expected bytes instead of its own output, so the two directions are
 * checked independently. The other tests pin the stored header length, the end of a string field
 * and the agreement of two number parsers.
 */
#include "record_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_rules.h"
#include "exception.h"
#include "record_bytes.h"
#include "record_header.h"

namespace recedit::testing {
namespace {

using namespace std::string_literals;

TEST(RecordHeaderTest, HeaderLengthCountsNeitherIdNorVersion) {
  const HeaderItems format{.id = "X",
                           .versionMajor = 1,
                           .versionMinor = 0,
                           .hasHeaderLength = true,
                           .hasFieldTable = true,
                           .hasRecordCount = true};
  const std::vector<FieldDesc> fields = {
      {4, FieldType::Asciiz}, {2, FieldType::Unsigned}, {8, FieldType::Unsigned}};
  const std::string bytes = EncodeRecordHeader(format, fields, 1);
  ASSERT_GE(bytes.size(), 5u);
  // The length sits at offset 3, after one ID byte and two version bytes. It counts itself, and
  // the 12 is three fields at four bytes each.
  EXPECT_EQ(bytes.substr(3, 2), FileBytes().U16(18).data);  // 2 + 2 + 12 + 2
}

// Field encodings, each written and read back by its codec.
struct FieldCase {
  FieldDesc desc;
  std::string text;
  std::string bytes;
  std::string readBack;
};

class FieldCodingTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCodingTest, EncodesAndDecodes) {
  const FieldCase& c = GetParam();
  // No case expects the filler character, so a byte that Encode leaves unwritten shows up in the
  // comparison.
  std::string out(c.desc.length, '?');
  CodecOrString(c.desc.type)
      .Encode(c.text, c.desc.length, reinterpret_cast<std::uint8_t*>(out.data()));
  EXPECT_EQ(out, c.bytes);
  char scratch[kDecodeScratch];
  EXPECT_EQ(
      CodecOrString(c.desc.type)
          .Decode(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.desc.length, scratch),
      c.readBack);
}

// Numbers lie low byte first and keep only the bytes that fit: 65537 becomes 01 00 01, and 300 in
// one byte becomes 300 - 256 = 44. The s suffix keeps zero bytes at which a plain literal would
// end.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldCodingTest,
    ::testing::Values(
        FieldCase{{4, FieldType::Asciiz}, "ABCD", "ABCD", "ABCD"},
        FieldCase{{4, FieldType::Asciiz}, "AB", "AB\0\0"s, "AB"},
        FieldCase{{4, FieldType::Asciiz}, "", "\0\0\0\0"s, ""},
        FieldCase{{3, FieldType::Asciiz}, "\x80\xff", "\x80\xff\0"s, "\x80\xff"},
        FieldCase{{8, FieldType::Unsigned},
                  "18446744073709551615",
                  std::string(8, '\xff'),
                  "18446744073709551615"},
        FieldCase{{3, FieldType::Unsigned}, "65537", "\x01\0\x01"s, "65537"},
        FieldCase{{1, FieldType::Unsigned}, "300", "\x2c", "44"},
        FieldCase{{2, FieldType::Unsigned}, "0007", "\x07\0"s, "7"},
        FieldCase{{2, FieldType::Unsigned}, "$1F", "\x1f\0"s, "31"},
        FieldCase{{2, FieldType::Unsigned}, " 7", "\x07\0"s, "7"},
        FieldCase{{8, FieldType::Unsigned}, "-1", std::string(8, '\xff'), "18446744073709551615"}));

TEST(FieldCodingTest, StringFieldEndsAtItsFirstZeroByte) {
  const std::string bytes = "A\0BC"s;
  char scratch[kDecodeScratch];
  EXPECT_EQ(CodecOrString(FieldType::Asciiz)
                .Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), 4, scratch),
            "A");
}

TEST(UnsignedCellValue, GivesWhatParseCellValueGives) {
  for (const char* text : {"0", "00", "1", "0001", "65535", "9999999999999999999",
                           "18446744073709551615", "+5", "0x10", "$ff", " 12", "-3"}) {
    EXPECT_EQ(UnsignedCellValue(text), ParseCellValue(text)) << text;
  }
  // One more than the largest 64-bit value is refused. A blank may lead a number but not follow
  // it.
  for (const char* text : {"", "12a", "18446744073709551616", "1 ", "99999999999999999999"}) {
    EXPECT_THROW((void)UnsignedCellValue(text), ValueRefused) << text;
  }
}

}  // namespace
}  // namespace recedit::testing
