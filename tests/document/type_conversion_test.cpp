/*
 * Checks ConvertFieldText one cell at a time: a text from a column of one type becomes the text of
 * a column of another type, with two flags telling what went missing on the way. A table of cases
 * feeds one parameterized test, which compares the text and both flags; a separate test converts a
 * single string with descriptors written in place. In the table, lost stands for a value that
 * could not be kept and cut for bytes or characters dropped by a narrower field, and no case
 * expects both.
 */
#include "type_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "field_desc_print.h"

namespace recedit {
namespace {

// One cell converted between two columns: what it becomes and what was lost.
struct ConversionCase {
  FieldDesc from;
  const char* text;
  FieldDesc to;
  const char* converted;
  // Set when the value itself is gone or altered: "abc" read as a number gives 0, and 2.5 stored
  // as an integer gives 2.
  bool lost;
  // Set when the low bytes or leading characters are kept and the rest dropped: 40000 in two
  // signed bytes reads as 40000 - 65536 = -25536.
  bool cut;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages,
// which would otherwise show the struct as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << c.from.type << "/" << c.from.length << " '" << c.text << "' -> " << c.to.type << "/"
      << c.to.length;
}

class ConversionTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, KeepsTheValueWhereTheNewTypeHoldsIt) {
  const ConversionCase& c = GetParam();
  // A leftover text in the output shows that the conversion replaces what was there and does not
  // append to it.
  std::string out = "stale";
  const ConversionLoss loss = ConvertFieldText(out, c.to, c.text, c.from);
  EXPECT_EQ(out, c.converted);
  EXPECT_EQ(loss.lost, c.lost);
  EXPECT_EQ(loss.cut, c.cut);
}

// One byte goes to the terminator, so s3 shows two characters: -32768 becomes "-3" and counts as
// cut.
const FieldDesc s8{8, FieldType::Asciiz}, s3{3, FieldType::Asciiz};
// An integer too large keeps its low bytes: 513 is 0x0201, so u1 gets 1. A negative one wraps: -5
// in u2 is 65536 - 5 = 65531.
const FieldDesc u1{1, FieldType::Unsigned}, u2{2, FieldType::Unsigned},
    u8{8, FieldType::Unsigned};
const FieldDesc i1{1, FieldType::Signed}, i2{2, FieldType::Signed}, i8{8, FieldType::Signed};
// Byte order shows only through hex: -2 is FEFF from i2 but FFFE from ib2.
const FieldDesc ub2{2, FieldType::UnsignedBE}, ib2{2, FieldType::SignedBE},
    ib4{4, FieldType::SignedBE};
// A 4-byte float has 24 significant bits, so 16777217 (2^24 + 1) rounds to 16777216 and is lost,
// while f8 holds it. Widening a NaN shifts its payload up 29 bits: 0x7fc00001 becomes
// 0x7ff8000020000000, and narrowing reverses that unless low payload bits are set.
const FieldDesc f4{4, FieldType::Float}, f8{8, FieldType::Float}, fb4{4, FieldType::FloatBE},
    fb8{8, FieldType::FloatBE};
// Bytes are matched from the front: a longer hex field is filled with zeros (AB becomes AB000000),
// a shorter one drops the tail (258 is stored 02 01, so x1 keeps 02).
const FieldDesc x1{1, FieldType::Hex}, x2{2, FieldType::Hex}, x4{4, FieldType::Hex},
    x8{8, FieldType::Hex};

// Out of range means different things by source. Integers wrap and are cut, but floats clamp to
// the nearest limit and are lost: 70000 gives 65535 in u2 and -inf gives -128 in i1, with NaN
// giving 0. Hex is read as bytes, with missing ones zero, so 0000803F is 1 as f4 but a tiny
// denormal as f8.
INSTANTIATE_TEST_SUITE_P(
    EveryPair, ConversionTable,
    ::testing::Values(
        // Strings and numbers through the text.
        ConversionCase{s8, "-5", i2, "-5", false, false},
        ConversionCase{s8, "abc", i2, "0", true, false},
        ConversionCase{s8, "40000", i2, "-25536", false, true},
        ConversionCase{s8, "0.25", f4, "0.25", false, false},
        ConversionCase{s8, "x", f8, "0", true, false},
        ConversionCase{s8, "7", ub2, "7", false, false},
        ConversionCase{i2, "-123", s8, "-123", false, false},
        ConversionCase{f8, "-1.5e+300", s8, "-1.5e+3", false, true},
        ConversionCase{ib2, "-32768", s3, "-3", false, true},
        // Integers between themselves by value; out of range is cut to the low bytes.
        ConversionCase{u2, "65535", i2, "-1", false, true},
        ConversionCase{u2, "300", i2, "300", false, false},
        ConversionCase{i2, "-5", u2, "65531", false, true},
        ConversionCase{i2, "-5", u8, "18446744073709551611", false, true},
        ConversionCase{i2, "-5", ib4, "-5", false, false},
        ConversionCase{i8, "-9223372036854775808", i1, "0", false, true},
        ConversionCase{u8, "18446744073709551615", ub2, "65535", false, true},
        ConversionCase{ub2, "513", u1, "1", false, true},
        ConversionCase{ib2, "127", i1, "127", false, false},
        // Integers and floats by value: inexact, fractional or out of range is a loss.
        ConversionCase{i2, "-300", f4, "-300", false, false},
        ConversionCase{u8, "16777217", f4, "16777216", true, false},
        ConversionCase{u8, "16777217", f8, "16777217", false, false},
        ConversionCase{u8, "18446744073709551615", f8, "18446744073709551616", true, false},
        ConversionCase{f4, "-7", i1, "-7", false, false},
        ConversionCase{f8, "2.5", u2, "2", true, false},
        ConversionCase{f8, "-2.5", i2, "-2", true, false},
        ConversionCase{f8, "70000", u2, "65535", true, false},
        ConversionCase{f8, "-1", u2, "0", true, false},
        ConversionCase{f8, "-inf", i1, "-128", true, false},
        ConversionCase{f8, "nan", i8, "0", true, false},
        ConversionCase{f8, "-9223372036854775808", i8, "-9223372036854775808", false, false},
        ConversionCase{fb8, "1e+19", u8, "10000000000000000000", false, false},
        // Floats between themselves: the same size keeps the bits, a narrower one may round.
        ConversionCase{f4, "nan(0x7fc00001)", fb4, "nan(0x7fc00001)", false, false},
        ConversionCase{f4, "0.1", f8, "0.10000000149011612", false, false},
        ConversionCase{f8, "0.1", fb4, "0.1", true, false},
        ConversionCase{f8, "0.5", f4, "0.5", false, false},
        ConversionCase{f8, "1e+300", f4, "inf", true, false},
        ConversionCase{f8, "-0", f4, "-0", false, false},
        ConversionCase{f4, "-nan(0x7fc00001)", f8, "-nan(0x7ff8000020000000)", false, false},
        ConversionCase{f8, "-nan(0x7ff8000020000000)", f4, "-nan(0x7fc00001)", false, false},
        ConversionCase{f8, "nan(0x7ff8000000000001)", f4, "nan", true, false},
        // Anything to hex as the bytes its field held.
        ConversionCase{s3, "AB", x4, "41420000", false, false},
        ConversionCase{i2, "-2", x2, "FEFF", false, false},
        ConversionCase{ib2, "-2", x2, "FFFE", false, false},
        ConversionCase{u2, "258", x1, "02", false, true},
        ConversionCase{u2, "2", x1, "02", false, false},
        ConversionCase{f4, "1", x4, "0000803F", false, false},
        ConversionCase{fb4, "1", x4, "3F800000", false, false},
        ConversionCase{x2, "ab", x4, "AB000000", false, false},
        ConversionCase{x4, "00AB", x1, "00", false, true},
        // Hex to anything by reading its bytes in the new type.
        ConversionCase{x2, "FEFF", i2, "-2", false, false},
        ConversionCase{x2, "FEFF", ib2, "-257", false, false},
        ConversionCase{x2, "FF", u8, "255", false, false},
        ConversionCase{x2, "0102", u1, "1", false, true},
        ConversionCase{x4, "0000803F", f4, "1", false, false},
        ConversionCase{x4, "0000803F", f8, "5.263544247e-315", false, false},
        ConversionCase{x8, "0000803F00000000", fb4, "4.6006e-41", false, false},
        ConversionCase{x4, "41420043", s8, "AB", true, false},
        ConversionCase{x4, "41424344", s3, "AB", false, true},
        ConversionCase{x2, "4142", s8, "AB", false, false}));

// 300 is 256 + 44, so the single byte keeps 44; the text was a valid number, hence cut without
// lost.
TEST(ConversionBetweenOriginalTypes, BehavesAsBefore) {
  std::string out;
  const ConversionLoss loss =
      ConvertFieldText(out, {1, FieldType::Unsigned}, "300", {8, FieldType::Asciiz});
  EXPECT_EQ(out, "44");
  EXPECT_FALSE(loss.lost);
  EXPECT_TRUE(loss.cut);
}

}  // namespace
}  // namespace recedit
