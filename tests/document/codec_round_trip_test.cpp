/*
 * Encodes texts into field bytes and decodes them again to show that the two directions of a codec
 * agree. One test walks the codecs of the lookup with their default texts at several lengths, the
 * other takes chosen values at the edges of their types. Both go through RoundTrip, which supplies
 * the field's bytes and the scratch room for decoding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "field_codec.h"
#include "field_desc.h"
#include "field_desc_print.h"

namespace recedit {
namespace {

std::string RoundTrip(const FieldCodec& codec, std::string_view text, std::uint16_t length) {
  // The bytes start as 0xAA rather than zero, so a byte that Encode leaves unwritten is likely to
  // show up in the decoded text.
  std::vector<std::uint8_t> bytes(length, 0xAA);
  codec.Encode(text, length, bytes.data());
  std::string scratch(codec.DecodeRoom(length), '\0');
  // Copied into a string because the decoded view may point into the local buffers, which end with
  // this call.
  return std::string(codec.Decode(bytes.data(), length, scratch.data()));
}

// Every codec the lookup hands out belongs to its type and reads back its own default text; a
// field of bytes shows its zero bytes.
TEST(CodecRoundTrip, EveryCodecOfTheLookupKeepsItsDefaultText) {
  ASSERT_EQ(Codecs().size(), 12u);
  for (const FieldCodec* codec : Codecs()) {
    EXPECT_EQ(CodecOf(codec->Type()), codec) << codec->Type();
    for (const std::uint16_t wanted : {std::uint16_t{1}, std::uint16_t{4}, std::uint16_t{8}}) {
      // The wanted length may not suit the type, so the codec first turns it into one it allows.
      const std::uint16_t length = codec->AllowedLength(wanted);
      EXPECT_TRUE(codec->LengthAllowed(length)) << codec->Name() << " " << length;
      // A field of bytes shows two digits for each byte, so its default text reads back as "0000"
      // at length 2.
      const std::string shown =
          codec->Kind() == FieldKind::Bytes ? std::string(2u * length, '0') : codec->DefaultText();
      EXPECT_EQ(RoundTrip(*codec, codec->DefaultText(), length), shown)
          << codec->Name() << " " << length;
      EXPECT_EQ(RoundTrip(*codec, shown, length), shown) << codec->Name() << " " << length;
    }
  }
  EXPECT_EQ(CodecOf(FieldType{1}), nullptr);
  EXPECT_EQ(CodecOf(FieldType{0xFFFF}), nullptr);
}

struct ValueCase {
  FieldType type;
  std::uint16_t length;
  const char* text;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.type << "/" << c.length << " '" << c.text << "'";
}

class CodecValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CodecValueTest, DecodingTheEncodedTextGivesItBack) {
  const ValueCase& c = GetParam();
  const FieldCodec& codec = *CodecOf(c.type);
  // Encoding is tried only with a text that the codec takes as a complete value for this length.
  ASSERT_TRUE(codec.IsValue(c.text, c.length));
  EXPECT_EQ(RoundTrip(codec, c.text, c.length), c.text);
}

// The texts are already in the form decoding gives, since the comparison is exact. 258 is 0x0102
// and 66051 is 0x010203, whose bytes all differ: if only one direction swapped them, 258 would
// come back as 513. The NaN with a payload must keep its bits.
INSTANTIATE_TEST_SUITE_P(
    Values, CodecValueTest,
    ::testing::Values(
        ValueCase{FieldType::Asciiz, 8, "abc"}, ValueCase{FieldType::Asciiz, 8, ""},
        ValueCase{FieldType::Asciiz, 7, "1234567"}, ValueCase{FieldType::Unsigned, 2, "65535"},
        ValueCase{FieldType::Unsigned, 2, "258"},
        ValueCase{FieldType::Unsigned, 8, "18446744073709551615"},
        ValueCase{FieldType::Signed, 2, "-32768"}, ValueCase{FieldType::Signed, 2, "32767"},
        ValueCase{FieldType::Signed, 8, "-1"}, ValueCase{FieldType::UnsignedBE, 4, "4294967295"},
        ValueCase{FieldType::UnsignedBE, 3, "66051"}, ValueCase{FieldType::SignedBE, 1, "-128"},
        ValueCase{FieldType::SignedBE, 1, "127"}, ValueCase{FieldType::Float, 4, "1.5"},
        ValueCase{FieldType::Float, 4, "-0"}, ValueCase{FieldType::Float, 4, "inf"},
        ValueCase{FieldType::Float, 4, "3.4028235e+38"}, ValueCase{FieldType::Float, 8, "0.1"},
        ValueCase{FieldType::FloatBE, 8, "-2.5e-300"}, ValueCase{FieldType::FloatBE, 8, "nan"},
        ValueCase{FieldType::FloatBE, 8, "nan(0x7ff0000000000001)"},
        ValueCase{FieldType::Hex, 3, "00FF10"}, ValueCase{FieldType::Hex, 3, "ABCDEF"}));

}  // namespace
}  // namespace recedit
