/*
 * Checks the plain field codecs, which turn a field's bytes into cell text and back, and which
 * judge text while it is typed or pasted. Small helpers look up a codec by type and run it on byte
 * strings written in hex. The tables follow a text through its stages: PrefixAllowed and CheckKey
 * for single keys, KeepEdit for text that went past the key check, ConvertFrom and then Fit for
 * pasted text, and Encode on save. The same text can fare differently at each stage, so a change
 * to one rule should be checked against the other tables.
 */
#include "field_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exception.h"
#include "field_desc.h"
#include "field_desc_print.h"

namespace recedit {
namespace {

// "01 FF" as bytes.
std::vector<std::uint8_t> Bytes(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    // The second step past a digit pair; the loop's own ++i makes the first. For "01 FF", i = 0
    // reads "01", moves on to the space at 2, and i = 3 reads "FF".
    ++i;
  }
  return bytes;
}

// The code must be one that has a codec, because CodecOf returns nullptr for others and the result
// is dereferenced here.
const FieldCodec& Type(FieldType code) { return *CodecOf(code); }

std::string Decode(FieldType code, const std::vector<std::uint8_t>& bytes) {
  const auto length = static_cast<std::uint16_t>(bytes.size());
  std::string scratch(Type(code).DecodeRoom(length), '\0');
  return std::string(Type(code).Decode(bytes.data(), length, scratch.data()));
}

std::vector<std::uint8_t> Encode(FieldType code, std::string_view text, std::uint16_t length) {
  // Starts from 0xAA and not from zero, so that a codec which fails to fill the rest of the field
  // shows up in the comparison.
  std::vector<std::uint8_t> bytes(length, 0xAA);
  Type(code).Encode(text, length, bytes.data());
  return bytes;
}

TEST(FieldTypes, NamesCodesAndDefaults) {
  struct Row {
    FieldType code;
    const char* name;
    const char* defaultText;
    std::uint16_t maxLength;
  };
  for (const Row& r : {Row{FieldType::Signed, "Signed integer", "0", 8},
                       Row{FieldType::UnsignedBE, "Unsigned integer (big-endian)", "0", 8},
                       Row{FieldType::SignedBE, "Signed integer (big-endian)", "0", 8},
                       Row{FieldType::Float, "Floating point", "0", 8},
                       Row{FieldType::FloatBE, "Floating point (big-endian)", "0", 8},
                       Row{FieldType::Hex, "Bytes (hex)", "", 65534},
                       Row{FieldType::Packed, "Packed decimal", "0", 16},
                       Row{FieldType::Zoned, "Zoned decimal", "0", 31},
                       Row{FieldType::SpacedText, "Space-padded text", "", 65534},
                       Row{FieldType::Ebcdic, "EBCDIC text", "", 65534}}) {
    EXPECT_EQ(TypeName(r.code), r.name);
    EXPECT_STREQ(DefaultCellText({4, r.code}), r.defaultText);
    EXPECT_EQ(Type(r.code).MaxLength(), r.maxLength);
  }
  // A code without a codec gives nullptr and no exception, so a caller with a code from outside
  // has to test the result.
  EXPECT_EQ(CodecOf(FieldType{1}), nullptr);
  EXPECT_EQ(CodecOf(FieldType{26}), nullptr);
  // Parameters belong to the legacy types only.
  EXPECT_EQ(CodecOf(FieldType{TypeCode(FieldType::Signed) | 1u << 5}), nullptr);
  EXPECT_EQ(CodecOf(FieldType{TypeCode(FieldType::SpacedText) | 1u << 5}), nullptr);
  EXPECT_EQ(Codecs()[0]->Type(), FieldType::Asciiz);
  EXPECT_EQ(Codecs()[1]->Type(), FieldType::Unsigned);
  // Being under MaxLength is not enough: a float of six bytes is refused although its maximum is
  // eight. The last two checks sit just outside the limits, at zero bytes and at one more than the
  // 65534 of a hex field.
  EXPECT_TRUE(Type(FieldType::Float).LengthAllowed(4));
  EXPECT_FALSE(Type(FieldType::Float).LengthAllowed(6));
  EXPECT_FALSE(Type(FieldType::Signed).LengthAllowed(0));
  EXPECT_FALSE(Type(FieldType::Hex).LengthAllowed(65535));
}

// A field's bytes and its cell text, each giving the other.
struct CodingCase {
  FieldType code;
  const char* bytes;
  const char* text;
};

class FieldCodingTable : public ::testing::TestWithParam<CodingCase> {};

TEST_P(FieldCodingTable, BytesReadToTheTextThatWritesThemBack) {
  const CodingCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
  EXPECT_EQ(Decode(c.code, bytes), c.text);
  EXPECT_EQ(Encode(c.code, c.text, static_cast<std::uint16_t>(bytes.size())), bytes);
}

// Without BE the lowest byte comes first: "FB FF" is 0xFFFB, or -5. A three-byte field takes its
// sign from its own top bit, so "00 00 80" is 0x800000 and reads -8388608. The length chooses
// between four- and eight-byte floats, and the text is short but still gives the same bits back. A
// NaN other than the usual quiet one carries its bits in the text, with the sign taken out and put
// in front: "01 00 80 FF" is 0xFF800001 and reads -nan(0x7f800001).
INSTANTIATE_TEST_SUITE_P(
    Limits, FieldCodingTable,
    ::testing::Values(
        // Signed: minimum, maximum, sign extension of short fields.
        CodingCase{FieldType::Signed, "80", "-128"}, CodingCase{FieldType::Signed, "7F", "127"},
        CodingCase{FieldType::Signed, "FF", "-1"}, CodingCase{FieldType::Signed, "FB FF", "-5"},
        CodingCase{FieldType::Signed, "00 00 80", "-8388608"},
        CodingCase{FieldType::Signed, "FF FF 7F", "8388607"},
        CodingCase{FieldType::Signed, "00 00 00 00 00 00 00 80", "-9223372036854775808"},
        CodingCase{FieldType::Signed, "FF FF FF FF FF FF FF 7F", "9223372036854775807"},
        // Big-endian: the most significant byte first.
        CodingCase{FieldType::UnsignedBE, "01 02", "258"},
        CodingCase{FieldType::UnsignedBE, "FF FF FF", "16777215"},
        CodingCase{FieldType::UnsignedBE, "FF FF FF FF FF FF FF FF", "18446744073709551615"},
        CodingCase{FieldType::SignedBE, "FF FE", "-2"},
        CodingCase{FieldType::SignedBE, "80 00", "-32768"},
        CodingCase{FieldType::SignedBE, "00 80", "128"},
        // Floats: special values, little- and big-endian.
        CodingCase{FieldType::Float, "00 00 00 00", "0"},
        CodingCase{FieldType::Float, "00 00 00 80", "-0"},
        CodingCase{FieldType::Float, "CD CC CC 3D", "0.1"},
        CodingCase{FieldType::Float, "00 00 80 7F", "inf"},
        CodingCase{FieldType::Float, "00 00 80 FF", "-inf"},
        CodingCase{FieldType::Float, "00 00 C0 7F", "nan"},
        CodingCase{FieldType::Float, "01 00 C0 7F", "nan(0x7fc00001)"},
        CodingCase{FieldType::Float, "01 00 80 FF", "-nan(0x7f800001)"},
        CodingCase{FieldType::Float, "01 00 00 00", "1e-45"},
        CodingCase{FieldType::Float, "FF FF 7F 7F", "3.4028235e+38"},
        CodingCase{FieldType::Float, "CA F2 49 71", "1e+30"},
        CodingCase{FieldType::Float, "9A 99 99 99 99 99 B9 3F", "0.1"},
        CodingCase{FieldType::Float, "01 00 00 00 00 00 00 00", "5e-324"},
        CodingCase{FieldType::Float, "00 00 00 00 00 00 F8 FF", "-nan"},
        CodingCase{FieldType::Float, "00 00 00 00 00 00 F4 7F", "nan(0x7ff4000000000000)"},
        CodingCase{FieldType::FloatBE, "3F F0 00 00 00 00 00 00", "1"},
        CodingCase{FieldType::FloatBE, "C0 00 00 00", "-2"},
        // Hex: every byte, upper case.
        CodingCase{FieldType::Hex, "00 01 AB FF", "0001ABFF"},
        CodingCase{FieldType::Hex, "7E", "7E"}));

// Texts the types take on save, and the bytes they give.
struct WriteCase {
  FieldType code;
  std::uint16_t length;
  const char* text;
  const char* bytes;
};

class FieldWriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FieldWriteTable, Writes) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(Encode(c.code, c.text, c.length), Bytes(c.bytes));
}

// Encode is more lenient than the typing rules. Hex digits fill the field from the left and the
// rest becomes zero; an odd last digit goes into the high half of its byte, so "ABC" in three
// bytes gives AB C0 00, and digits beyond the field are dropped. Signed 128 in one byte keeps its
// low byte, 80, although typing it is refused. Float words are read in either case.
INSTANTIATE_TEST_SUITE_P(Texts, FieldWriteTable,
                         ::testing::Values(WriteCase{FieldType::Hex, 4, "", "00 00 00 00"},
                                           WriteCase{FieldType::Hex, 4, "ab", "AB 00 00 00"},
                                           WriteCase{FieldType::Hex, 3, "ABC", "AB C0 00"},
                                           WriteCase{FieldType::Hex, 1, "ABCD", "AB"},
                                           WriteCase{FieldType::Float, 4, "-NaN", "00 00 C0 FF"},
                                           WriteCase{FieldType::Float, 4, "Infinity",
                                                     "00 00 80 7F"},
                                           WriteCase{FieldType::Float, 4, "+1.5", "00 00 C0 3F"},
                                           WriteCase{FieldType::Signed, 1, "-0", "00"},
                                           WriteCase{FieldType::Signed, 1, "128", "80"}));

TEST(FieldWriting, TextsATypeDoesNotReadAreErrors) {
  struct Case {
    FieldType code;
    std::uint16_t length;
    const char* text;
    const char* message;
  };
  // A float is refused when its size is out of range at either end: 1e39 is too large for four
  // bytes and 1e-46 too small to be anything but zero. The bits inside nan(...) must suit the
  // length and really be a NaN: 0x7ff8000000000001 needs eight bytes, and 0x7f800000 is the
  // pattern of infinity.
  for (const Case& c :
       {Case{FieldType::Signed, 2, "-", "'-' is not a valid integer value"},
        Case{FieldType::Signed, 2, "1.5", "'1.5' is not a valid integer value"},
        Case{FieldType::UnsignedBE, 2, "--1", "'--1' is not a valid integer value"},
        Case{FieldType::Float, 4, "1e", "'1e' is not a valid floating point value"},
        Case{FieldType::Float, 4, "1e39", "'1e39' is not a valid floating point value"},
        Case{FieldType::Float, 4, "1e-46", "'1e-46' is not a valid floating point value"},
        Case{FieldType::Float, 4, "nan(0x7ff8000000000001)",
             "'nan(0x7ff8000000000001)' is not a valid floating point value"},
        Case{FieldType::Float, 4, "nan(0x7f800000)",
             "'nan(0x7f800000)' is not a valid floating point value"},
        Case{FieldType::Float, 8, "--1", "'--1' is not a valid floating point value"},
        Case{FieldType::Hex, 2, "0G", "'0G' is not a valid hex value"}}) {
    // Caught by hand because the message is compared as well as the type. ADD_FAILURE is reached
    // only when Encode accepts the text.
    try {
      (void)Encode(c.code, c.text, c.length);
      ADD_FAILURE() << c.text;
    } catch (const ValueRefused& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Whether typing may go on from a text, per type and length.
struct PrefixCase {
  FieldType code;
  std::uint16_t length;
  const char* text;
  bool allowed;
};

class TypingPrefixTable : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TypingPrefixTable, TakesWhatCanStillBecomeAValue) {
  const PrefixCase& c = GetParam();
  EXPECT_EQ(Type(c.code).PrefixAllowed(c.text, c.length), c.allowed) << c.text;
}

// A text may be no value yet and still be allowed: "-", "1e", "in" and "nan(0x7fc" can all be
// completed, while Encode would refuse "1e". Range is checked at once for integers, since more
// digits only lead further away: -128 passes in one signed byte and -129 does not. The length
// matters for floats too, as 1e39 passes in eight bytes but not in four. A closed "nan(0x1)" is
// refused because it can no longer become a NaN, and two hex bytes hold four digits at most.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypingPrefixTable,
    ::testing::Values(
        PrefixCase{FieldType::Signed, 1, "-", true}, PrefixCase{FieldType::Signed, 1, "-128", true},
        PrefixCase{FieldType::Signed, 1, "-129", false},
        PrefixCase{FieldType::Signed, 1, "127", true},
        PrefixCase{FieldType::Signed, 1, "128", false},
        PrefixCase{FieldType::Signed, 2, "1-", false},
        PrefixCase{FieldType::Signed, 2, "--", false},
        PrefixCase{FieldType::Signed, 8, "-9223372036854775808", true},
        PrefixCase{FieldType::Signed, 8, "9223372036854775808", false},
        PrefixCase{FieldType::UnsignedBE, 2, "-", false},
        PrefixCase{FieldType::UnsignedBE, 2, "65535", true},
        PrefixCase{FieldType::UnsignedBE, 2, "65536", false},
        PrefixCase{FieldType::SignedBE, 2, "-32768", true},
        PrefixCase{FieldType::SignedBE, 2, "a", false}, PrefixCase{FieldType::Float, 4, "-", true},
        PrefixCase{FieldType::Float, 4, "1.", true}, PrefixCase{FieldType::Float, 4, ".5", true},
        PrefixCase{FieldType::Float, 4, "1.2.", false}, PrefixCase{FieldType::Float, 4, "1e", true},
        PrefixCase{FieldType::Float, 4, "1e-", true}, PrefixCase{FieldType::Float, 4, "1e-5", true},
        PrefixCase{FieldType::Float, 4, "1e5e", false},
        PrefixCase{FieldType::Float, 4, "e5", false},
        PrefixCase{FieldType::Float, 4, "1e5.", false},
        PrefixCase{FieldType::Float, 4, "1-", false}, PrefixCase{FieldType::Float, 4, "--1", false},
        PrefixCase{FieldType::Float, 4, "1e38", true},
        PrefixCase{FieldType::Float, 4, "1e39", false},
        PrefixCase{FieldType::Float, 8, "1e39", true}, PrefixCase{FieldType::Float, 4, "in", true},
        PrefixCase{FieldType::Float, 4, "-Inf", true},
        PrefixCase{FieldType::Float, 4, "infinity", true},
        PrefixCase{FieldType::Float, 4, "infx", false}, PrefixCase{FieldType::Float, 4, "na", true},
        PrefixCase{FieldType::Float, 4, "nan(0x7fc", true},
        PrefixCase{FieldType::Float, 4, "nan(0x7fc00001)", true},
        PrefixCase{FieldType::Float, 4, "nan(0x7fc000010", false},
        PrefixCase{FieldType::Float, 4, "nan(0x7fg", false},
        PrefixCase{FieldType::Float, 4, "nan(0x1)", false},
        PrefixCase{FieldType::FloatBE, 8, "-nan(0x7ff0000", true},
        PrefixCase{FieldType::Hex, 2, "a", true}, PrefixCase{FieldType::Hex, 2, "aBc", true},
        PrefixCase{FieldType::Hex, 2, "ABCD", true}, PrefixCase{FieldType::Hex, 2, "ABCD0", false},
        PrefixCase{FieldType::Hex, 2, "G", false}, PrefixCase{FieldType::Hex, 2, "-", false}));

// What the in-place editor keeps of a text that reached it without the key filter.
struct KeepCase {
  FieldType code;
  std::uint16_t length;
  const char* text;
  const char* kept;
  bool refused;
};

class KeepEditTable : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepEditTable, Keeps) {
  const KeepCase& c = GetParam();
  std::string text = c.text;
  // KeepEdit changes text in place and returns true when some of it had to be left out, so the
  // flag and the kept text are both compared.
  EXPECT_EQ(Type(c.code).KeepEdit(text, c.length), c.refused) << c.text;
  EXPECT_EQ(text, c.kept);
}

// Characters that do not fit are skipped and the rest is still read: "1x2" keeps "12", and "300"
// in a signed byte keeps "30", as the last zero would pass 127. Leading zeros and the case of hex
// digits are tidied without counting as a refusal, so "-007" becomes "-7" and returns false. An
// empty number becomes "0", whereas a lone "-" stays as it is, being the start of a value.
INSTANTIATE_TEST_SUITE_P(Texts, KeepEditTable,
                         ::testing::Values(KeepCase{FieldType::Hex, 2, "abc", "ABC", false},
                                           KeepCase{FieldType::Hex, 2, "a b-c", "ABC", true},
                                           KeepCase{FieldType::Hex, 1, "abc", "AB", true},
                                           KeepCase{FieldType::Hex, 1, "", "", false},
                                           KeepCase{FieldType::Signed, 1, "-007", "-7", false},
                                           KeepCase{FieldType::Signed, 1, "", "0", false},
                                           KeepCase{FieldType::Signed, 1, "-", "-", false},
                                           KeepCase{FieldType::Signed, 1, "300", "30", true},
                                           KeepCase{FieldType::SignedBE, 2, "1x2", "12", true},
                                           KeepCase{FieldType::UnsignedBE, 2, "-5", "5", true},
                                           KeepCase{FieldType::Float, 4, "", "0", false},
                                           KeepCase{FieldType::Float, 4, "1.5x", "1.5", true},
                                           KeepCase{FieldType::Float, 4, "-1e", "-1e", false}));

TEST(TypedTexts, PastedTextsAreReadAndFitted) {
  struct Case {
    FieldType code;
    std::uint16_t length;
    const char* pasted;
    bool read;
    bool cut;
    const char* stored;
  };
  // Integers beyond the field keep their low bytes: -129 ends in the byte 7F and is stored as 127,
  // and 40000 in two signed bytes becomes 40000 - 65536 = -25536. Floats do not wrap but stop at
  // the largest finite value of their sign. A text that cannot be read ends as the type's default,
  // "0" or empty, while an empty text counts as read. Blanks around a number and between hex
  // digits are ignored.
  for (const Case& c : {Case{FieldType::Signed, 1, " -12 ", true, false, "-12"},
                        Case{FieldType::Signed, 1, "-129", true, true, "127"},
                        Case{FieldType::Signed, 2, "40000", true, true, "-25536"},
                        Case{FieldType::UnsignedBE, 1, "256", true, true, "0"},
                        Case{FieldType::Signed, 2, "x", false, false, "0"},
                        Case{FieldType::Signed, 2, "", true, false, "0"},
                        Case{FieldType::Float, 4, "0.10", true, false, "0.1"},
                        Case{FieldType::Float, 4, "1e300", true, true, "3.4028235e+38"},
                        Case{FieldType::Float, 4, "-1e300", true, true, "-3.4028235e+38"},
                        Case{FieldType::Float, 8, "1e300", true, false, "1e+300"},
                        Case{FieldType::Float, 4, "1..", false, false, "0"},
                        Case{FieldType::Hex, 2, "0a 0b", true, false, "0A0B"},
                        Case{FieldType::Hex, 1, "0a0b", true, true, "0A"},
                        Case{FieldType::Hex, 2, "xyz", false, false, ""}}) {
    std::string text;
    // The order matters: ConvertFrom reads the text without knowing the field's length, and Fit
    // then cuts the result to it. Unreadable and too large are thus reported apart.
    EXPECT_EQ(Type(c.code).ConvertFrom(text, c.pasted, Type(FieldType::Asciiz)), c.read)
        << c.pasted;
    EXPECT_EQ(Type(c.code).Fit(text, c.length, true), c.cut) << c.pasted;
    EXPECT_EQ(text, c.stored) << c.pasted;
  }
}

// The key check of every type: what a key typed over a selection of the cell's text does.
TEST(KeyCheck, EachTypeTakesRefusesOrReplacesTheLoneZero) {
  using Action = KeyVerdict::Action;
  struct Case {
    FieldType code;
    std::uint16_t length;
    const char* text;
    TextSpan selection;
    char key;
    Action action;
    // What the cell's text has to become before the key goes in; no value means that it stays. An
    // empty string is different and removes the text, so '5' typed after a lone "0" gives "5" and
    // not "05".
    std::optional<std::string> textBefore;
  };
  // A lone zero gives way to a digit or a minus sign but stays before '.', which makes "0." in a
  // float. A letter in an Unsigned field is refused silently, while a digit that would turn 255
  // into 2555 beeps. An Asciiz field of three bytes takes two characters, so the third key is
  // refused.
  for (const Case& c :
       {Case{FieldType::Unsigned, 4, "12", {2, 2}, 'a', Action::Refuse, {}},
        Case{FieldType::Unsigned, 4, "0", {1, 1}, '5', Action::Take, ""},
        Case{FieldType::Unsigned, 1, "25", {2, 2}, '5', Action::Take, {}},
        Case{FieldType::Unsigned, 1, "255", {3, 3}, '5', Action::RefuseWithBeep, {}},
        Case{FieldType::Signed, 2, "0", {1, 1}, '-', Action::Take, ""},
        Case{FieldType::Signed, 2, "-", {1, 1}, '-', Action::RefuseWithBeep, {}},
        Case{FieldType::Float, 4, "0", {1, 1}, '.', Action::Take, {}},
        Case{FieldType::Float, 4, "0", {1, 1}, 'x', Action::RefuseWithBeep, {}},
        Case{FieldType::Hex, 1, "AB", {2, 2}, 'C', Action::RefuseWithBeep, {}},
        Case{FieldType::Hex, 2, "AB", {2, 2}, 'g', Action::RefuseWithBeep, {}},
        Case{FieldType::Asciiz, 3, "ab", {2, 2}, 'c', Action::RefuseWithBeep, {}},
        Case{FieldType::Asciiz, 3, "a", {1, 1}, 'b', Action::Take, {}}}) {
    // Each selection in the table is empty and lies at the end of the text, so the key is judged
    // as if it were appended.
    const KeyVerdict verdict = Type(c.code).CheckKey(c.text, c.selection, c.key, c.length);
    EXPECT_EQ(verdict.action, c.action) << c.code << " '" << c.text << "' " << c.key;
    EXPECT_EQ(verdict.textBefore, c.textBefore) << c.code << " '" << c.text << "' " << c.key;
  }
}

}  // namespace
}  // namespace recedit
