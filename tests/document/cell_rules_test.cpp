/*
 * Checks the rules that decide what text a cell may hold for its field type and length: the
 * limits, parsing to a 64-bit value, conversion between types, cutting to fit, finishing an edit
 * and accepting a text written whole. Apart from a few plain tests, a rule has a case struct, a
 * parameterized test that calls the function under test, and a table of cases. Failure takes
 * several forms: parsing raises ValueRefused, conversion returns false, and acceptance returns
 * nullopt. Cutting raises too, but only for a number long enough to need parsing.
 */
#include "cell_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "exception.h"
#include "field_desc.h"
#include "field_desc_print.h"

namespace recedit {
namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
// A type code without rules of its own. The functions differ on it: conversion refuses it and
// empties the output, while fitting, finishing and accepting let the text through unchanged.
constexpr FieldType kUnknownType{5};

TEST(CellLimits, MaxFieldLengthByType) {
  EXPECT_EQ(MaxFieldLength(FieldType::Asciiz), 65534);
  EXPECT_EQ(MaxFieldLength(FieldType::Unsigned), 8);
  // A type without a rule has the maximum length 0, so no positive length is within its limit.
  EXPECT_EQ(MaxFieldLength(FieldType{1}), 0);
  EXPECT_EQ(MaxFieldLength(FieldType{0xFFFF}), 0);
}

TEST(CellLimits, MaxUnsignedValueAndItsDecimalWidth) {
  struct Case {
    std::uint16_t length;
    std::uint64_t max;
    std::size_t digits;
  };
  // The maximum is 2^(8 * length) - 1, so 3 bytes give 16777215. Length 0 gives 0, which still
  // takes one digit, and lengths above 8 stay at the 64-bit maximum instead of shifting out of
  // range.
  const Case cases[] = {{0, 0, 1},
                        {1, 255, 3},
                        {2, 65535, 5},
                        {3, 16777215, 8},
                        {4, 4294967295u, 10},
                        {5, 1099511627775u, 13},
                        {6, 281474976710655u, 15},
                        {7, 72057594037927935u, 17},
                        {8, kMax64, 20},
                        {9, kMax64, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(MaxUnsignedValue(c.length), c.max);
    // Checks the table itself, not the code under test. The digit count matters because
    // FitCellText starts to parse a number only when its text is at least that long.
    EXPECT_EQ(std::to_string(c.max).size(), c.digits);
  }
}

TEST(CellLimits, StripBlanksRemovesOnlyCode32) {
  std::string text = " 1 2\t3 \r\n ";
  StripBlanks(text);
  EXPECT_EQ(text, "12\t3\r\n");
}

struct ParseCase {
  std::string text;
  std::optional<std::uint64_t> value;  // nullopt: ValueRefused
};

// GoogleTest finds PrintTo by the argument's type and uses it to name the failing case; without it
// the struct would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class ParseCellValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCellValueTest, ParsesOrRaisesWithTheWholeText) {
  const ParseCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(ParseCellValue(c.text), *c.value);
    return;
  }
  try {
    (void)ParseCellValue(c.text);
    // Reached only when the call returns normally; without this line a text that is wrongly
    // accepted would pass the test.
    ADD_FAILURE() << "no ValueRefused";
  } catch (const ValueRefused& e) {
    // The message quotes the text as it was given, with its blanks, sign and prefix, not just the
    // part that could not be read.
    EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
  }
}

// A minus sign wraps the magnitude around 2^64: "-1" gives 2^64 - 1, and "-9223372036854775808"
// gives 2^63, the largest magnitude allowed after a minus. Leading zeros don't count toward the 16
// hex digits, so "$" with 19 zeros and a 1 is accepted while "$1" with 16 zeros is refused. Blanks
// are allowed only in front, and a tab is not a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCellValueTest,
    ::testing::Values(
        // Decimal, blanks in front and one sign.
        ParseCase{"0", 0}, ParseCase{"00012", 12}, ParseCase{"   42", 42}, ParseCase{"+7", 7},
        ParseCase{" -0", 0}, ParseCase{"18446744073709551615", kMax64},
        ParseCase{"18446744073709551616", std::nullopt},
        ParseCase{"99999999999999999999999", std::nullopt},
        // "-": at most 2^63, two's complement.
        ParseCase{"-1", kMax64}, ParseCase{"-9223372036854775808", std::uint64_t{1} << 63},
        ParseCase{"-9223372036854775809", std::nullopt},
        // Hex with "$" or "0x", 16 significant digits at most.
        ParseCase{"$1F", 31}, ParseCase{"$ff", 255}, ParseCase{"0x10", 16}, ParseCase{"0XaB", 171},
        ParseCase{"-$1", kMax64}, ParseCase{"+0x1", 1}, ParseCase{"$FFFFFFFFFFFFFFFF", kMax64},
        ParseCase{"$00000000000000000001", 1}, ParseCase{"$10000000000000000", std::nullopt},
        // No digits, or something after them.
        ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}, ParseCase{"-", std::nullopt},
        ParseCase{"+", std::nullopt}, ParseCase{"$", std::nullopt}, ParseCase{"0x", std::nullopt},
        ParseCase{"5 ", std::nullopt}, ParseCase{"1 2", std::nullopt},
        ParseCase{"- 5", std::nullopt}, ParseCase{"+-5", std::nullopt},
        ParseCase{"--5", std::nullopt}, ParseCase{"\t5", std::nullopt},
        ParseCase{"12a", std::nullopt}, ParseCase{"1.5", std::nullopt},
        ParseCase{"$-5", std::nullopt}, ParseCase{"0x+5", std::nullopt},
        ParseCase{"$1G", std::nullopt}, ParseCase{"abcdef", std::nullopt}));

struct ConvertCase {
  std::string source;
  FieldType sourceType;
  FieldType targetType;
  std::string out;
  // False means that the source could not be carried over; the output is then "0" for an unsigned
  // target and empty when either type is unknown.
  bool lossless;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << "'" << c.source << "' " << c.sourceType << "->" << c.targetType;
}

class ConvertCellTextTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertCellTextTest, WritesOutAndReportsLoss) {
  const ConvertCase& c = GetParam();
  // Starts with old content, so a conversion that fails without writing its output is noticed.
  std::string out = "previous";
  EXPECT_EQ(ConvertCellText(out, c.targetType, c.source, c.sourceType), c.lossless);
  EXPECT_EQ(out, c.out);

  std::string same = c.source;  // out and source are one object
  // The source may be the output itself, so the function must not clear or overwrite the output
  // before it has finished reading the source.
  EXPECT_EQ(ConvertCellText(same, c.targetType, same, c.sourceType), c.lossless);
  EXPECT_EQ(same, c.out);
}

// Blanks are stripped before parsing, so " 1 2 3 " becomes 123 here although ParseCellValue
// refuses "1 2". A text the parse refuses gives "0" and false rather than an exception. Equal
// types skip the parse, which is why "0012" keeps its zeros, but equal unknown types are still
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCellTextTest,
    ::testing::Values(
        // String to unsigned: blanks go, empty is zero, the platform parse decides.
        ConvertCase{" 1 2 3 ", FieldType::Asciiz, FieldType::Unsigned, "123", true},
        ConvertCase{"", FieldType::Asciiz, FieldType::Unsigned, "0", true},
        ConvertCase{"   ", FieldType::Asciiz, FieldType::Unsigned, "0", true},
        ConvertCase{"007", FieldType::Asciiz, FieldType::Unsigned, "7", true},
        ConvertCase{"$1F", FieldType::Asciiz, FieldType::Unsigned, "31", true},
        ConvertCase{"0x10", FieldType::Asciiz, FieldType::Unsigned, "16", true},
        ConvertCase{"+7", FieldType::Asciiz, FieldType::Unsigned, "7", true},
        ConvertCase{"-1", FieldType::Asciiz, FieldType::Unsigned, "18446744073709551615", true},
        ConvertCase{"12a", FieldType::Asciiz, FieldType::Unsigned, "0", false},
        ConvertCase{"1.5", FieldType::Asciiz, FieldType::Unsigned, "0", false},
        ConvertCase{"\t5", FieldType::Asciiz, FieldType::Unsigned, "0", false},
        ConvertCase{"18446744073709551616", FieldType::Asciiz, FieldType::Unsigned, "0", false},
        // Same type, or unsigned to string: unchanged, whatever the text.
        ConvertCase{" a b ", FieldType::Asciiz, FieldType::Asciiz, " a b ", true},
        ConvertCase{"987", FieldType::Unsigned, FieldType::Asciiz, "987", true},
        ConvertCase{"0012", FieldType::Unsigned, FieldType::Unsigned, "0012", true},
        // Unknown type codes on either side.
        ConvertCase{"5", FieldType::Asciiz, kUnknownType, "", false},
        ConvertCase{"5", FieldType::Unsigned, FieldType{1}, "", false},
        ConvertCase{"5", kUnknownType, FieldType::Asciiz, "", false},
        ConvertCase{"5", kUnknownType, kUnknownType, "", false}));

struct FitCase {
  std::string text;
  FieldType type;
  std::uint16_t length;
  std::optional<std::string> cut;  // nullopt: the text fits
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << "'" << c.text << "' type " << c.type << " length " << c.length;
}

class FitCellTextTest : public ::testing::TestWithParam<FitCase> {};

// The same case runs twice: with the last argument false the function only reports that the text
// is too long and leaves it alone, with true it also cuts it. The return value is the same both
// times, and true means that the text did not fit.
TEST_P(FitCellTextTest, ChecksAndCutsOnlyWhenAsked) {
  const FitCase& c = GetParam();

  std::string checked = c.text;
  EXPECT_EQ(FitCellText(checked, c.type, c.length, false), c.cut.has_value());
  EXPECT_EQ(checked, c.text);

  std::string stored = c.text;
  EXPECT_EQ(FitCellText(stored, c.type, c.length, true), c.cut.has_value());
  EXPECT_EQ(stored, c.cut.value_or(c.text));
}

// One byte holds at most 255, three digits, so "300" is parsed, found too large and cut to its low
// byte, 300 - 256 = 44. In two bytes 99999 becomes 99999 - 65536 = 34463. "  7" is long enough to
// be parsed, but its value fits, so the text keeps its blanks. "abc" in two bytes is shorter than
// the five digits of 65535 and passes without being parsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitCellTextTest,
    ::testing::Values(
        // Strings keep one byte for the terminating zero.
        FitCase{"", FieldType::Asciiz, 1, std::nullopt}, FitCase{"a", FieldType::Asciiz, 1, ""},
        FitCase{"abcd", FieldType::Asciiz, 5, std::nullopt},
        FitCase{"abcdefgh", FieldType::Asciiz, 5, "abcd"},
        FitCase{"987", FieldType::Asciiz, 3, "98"}, FitCase{"x", FieldType::Asciiz, 0, ""},
        FitCase{"", FieldType::Asciiz, 0, std::nullopt},
        // Numbers: shorter than the maximum's text fits unparsed; longer is cut to its low bytes.
        FitCase{"9", FieldType::Unsigned, 1, std::nullopt},
        FitCase{"abc", FieldType::Unsigned, 2, std::nullopt},
        FitCase{"255", FieldType::Unsigned, 1, std::nullopt},
        FitCase{"256", FieldType::Unsigned, 1, "0"}, FitCase{"300", FieldType::Unsigned, 1, "44"},
        FitCase{"  7", FieldType::Unsigned, 1, std::nullopt},
        FitCase{"18446744073709551615", FieldType::Unsigned, 1, "255"},
        FitCase{"18446744073709551615", FieldType::Unsigned, 8, std::nullopt},
        FitCase{"4294967295", FieldType::Unsigned, 4, std::nullopt},
        FitCase{"4294967296", FieldType::Unsigned, 4, "0"},
        FitCase{"99999", FieldType::Unsigned, 2, "34463"},
        FitCase{"0", FieldType::Unsigned, 0, std::nullopt},
        FitCase{"7", FieldType::Unsigned, 0, "0"},
        // No rule for other codes.
        FitCase{"anything at all", kUnknownType, 1, std::nullopt},
        FitCase{"abcdef", FieldType{1}, 2, std::nullopt}));

// Type, length, the text an edit left, the text the cell shows once the edit ends.
struct FinishCase {
  FieldType type;
  std::uint16_t length;
  std::string text;
  std::string finished;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
  *os << "'" << c.text << "' type " << c.type << " length " << c.length;
}

class FinishedCellTextTest : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishedCellTextTest, IsTheTextOfTheBytesASaveWrites) {
  const FinishCase& c = GetParam();
  // The descriptor takes the length first and the type second, the reverse of the order in the
  // case.
  EXPECT_EQ(FinishedCellText({c.length, c.type}, c.text), c.finished);
}

// Unfinished texts are completed rather than refused: "1.5e" gives 1.5 and a lone "-" gives 0.
// Minus zero loses its sign as an integer but keeps it as a float. The nearest 4-byte float to
// 0.10000000001 is also the nearest to 0.1, so the shorter text comes back, while 8 bytes tell the
// two apart. The string with a zero byte is built with an explicit length, since a plain literal
// would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishedCellTextTest,
    ::testing::Values(
        // A text that is not a value yet gives the value of what it has so far.
        FinishCase{FieldType::Signed, 2, "-", "0"}, FinishCase{FieldType::Signed, 2, "", "0"},
        FinishCase{FieldType::Signed, 2, "-0", "0"},
        FinishCase{FieldType::SignedBE, 1, "-12", "-12"},
        FinishCase{FieldType::Unsigned, 2, "", "0"}, FinishCase{FieldType::Unsigned, 2, "007", "7"},
        FinishCase{FieldType::UnsignedBE, 2, "65535", "65535"},
        FinishCase{FieldType::Float, 4, "1.5e", "1.5"},
        FinishCase{FieldType::Float, 4, "1.5e-", "1.5"}, FinishCase{FieldType::Float, 8, "-", "0"},
        FinishCase{FieldType::Float, 8, "-.", "0"}, FinishCase{FieldType::Float, 8, "2.", "2"},
        FinishCase{FieldType::Float, 8, "-0", "-0"},
        FinishCase{FieldType::FloatBE, 4, "-infin", "-inf"},
        FinishCase{FieldType::Float, 4, "nan(0x7fc0", "nan"},
        FinishCase{FieldType::Float, 4, "NaN", "nan"},
        // What a float of the size holds, in its shortest form.
        FinishCase{FieldType::Float, 4, "0.10000000001", "0.1"},
        FinishCase{FieldType::Float, 8, "1e3", "1000"},
        FinishCase{FieldType::Float, 8, "0.10000000001", "0.10000000001"},
        // Every byte of a hex field, a last lone digit as its byte's high digit.
        FinishCase{FieldType::Hex, 2, "abc", "ABC0"}, FinishCase{FieldType::Hex, 2, "", "0000"},
        FinishCase{FieldType::Hex, 1, "7F", "7F"},
        // A string ends at its first zero byte.
        FinishCase{FieldType::Asciiz, 8, "abc", "abc"},
        FinishCase{FieldType::Asciiz, 8, std::string("ab\0cd", 5), "ab"},
        FinishCase{FieldType::Asciiz, 8, "", ""},
        FinishCase{kUnknownType, 4, "anything", "anything"}));

// Type, length, a text written whole into a cell, what the cell then holds (nullopt: refused).
struct AcceptCase {
  FieldType type;
  std::uint16_t length;
  std::string text;
  // The normalized text rather than the input: "007" is held as "7" and "ab" in a two-byte hex
  // field as "AB00".
  std::optional<std::string> held;
};

void PrintTo(const AcceptCase& c, std::ostream* os) {
  *os << "'" << c.text << "' type " << c.type << " length " << c.length;
}

class AcceptedCellTextTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptedCellTextTest, TakesTheValuesTypingCouldGive) {
  const AcceptCase& c = GetParam();
  EXPECT_EQ(AcceptedCellText({c.length, c.type}, c.text), c.held);
}

// Stricter than finishing an edit: "-" and "1.5e" are refused here instead of being completed. It
// is also stricter than ParseCellValue, since a plus sign, a leading blank and the "$" prefix are
// refused. Values out of range are not cut: 0.5e99 exceeds the largest 4-byte float but fits 8
// bytes. A string needs room for its terminating zero, so "abcd" does not fit length 4, yet the
// empty text is accepted even at length 0.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedCellTextTest,
                         ::testing::Values(AcceptCase{FieldType::Signed, 2, "-x", std::nullopt},
                                           AcceptCase{FieldType::Signed, 1, "-128", "-128"},
                                           AcceptCase{FieldType::Signed, 1, "128", std::nullopt},
                                           AcceptCase{FieldType::Signed, 2, "-", std::nullopt},
                                           AcceptCase{FieldType::Signed, 2, "+5", std::nullopt},
                                           AcceptCase{FieldType::Signed, 2, " 5", std::nullopt},
                                           AcceptCase{FieldType::SignedBE, 2, "-0", "0"},
                                           AcceptCase{FieldType::UnsignedBE, 1, "-1", std::nullopt},
                                           AcceptCase{FieldType::Unsigned, 1, "007", "7"},
                                           AcceptCase{FieldType::Unsigned, 1, "256", std::nullopt},
                                           AcceptCase{FieldType::Unsigned, 1, "", std::nullopt},
                                           AcceptCase{FieldType::Unsigned, 1, "$F", std::nullopt},
                                           AcceptCase{FieldType::Float, 4, "0.5e99", std::nullopt},
                                           AcceptCase{FieldType::Float, 8, "0.5e99", "5e+98"},
                                           AcceptCase{FieldType::Float, 4, "1.5e", std::nullopt},
                                           AcceptCase{FieldType::Float, 4, "0.10000000001", "0.1"},
                                           AcceptCase{FieldType::FloatBE, 4, "-INF", "-inf"},
                                           AcceptCase{FieldType::Hex, 2, "AB0x", std::nullopt},
                                           AcceptCase{FieldType::Hex, 2, "ab", "AB00"},
                                           AcceptCase{FieldType::Hex, 2, "ABCDE", std::nullopt},
                                           AcceptCase{FieldType::Asciiz, 4, "abc", "abc"},
                                           AcceptCase{FieldType::Asciiz, 4, "abcd", std::nullopt},
                                           AcceptCase{FieldType::Asciiz, 4, std::string("a\0b", 3),
                                                      std::nullopt},
                                           AcceptCase{FieldType::Asciiz, 0, "", ""},
                                           AcceptCase{kUnknownType, 1, "xyz", "xyz"}));

TEST(FitCellText, AnUnparsableNumberAsLongAsTheMaximumRaises) {
  struct Case {
    std::string text;
    std::uint16_t length;
  };
  // Each text is at least as long as the maximum's digits, which is what forces the parse: "abc"
  // meets the three digits of 255, whereas the same text with length 2 would pass unparsed. "12 "
  // fails on its trailing blank, and the 21-digit number exceeds 64 bits.
  const Case cases[] = {{"abcdef", 2}, {"abc", 1}, {"184467440737095516151", 8}, {"12 ", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    try {
      (void)FitCellText(text, FieldType::Unsigned, c.length, true);
      ADD_FAILURE() << "no ValueRefused";
    } catch (const ValueRefused& e) {
      EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
    }
    // The text must survive the exception unchanged, even though cutting was asked for.
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace recedit
