// Packed and zoned decimals, space-padded and EBCDIC texts: the bytes COBOL programs write read
// to the texts they stand for and write back the same bytes; every byte pattern does.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "code_page.h"
#include "column_statistics.h"
#include "decimal_codec.h"
#include "decimal_number.h"
#include "field_codec.h"
#include "field_desc_print.h"
#include "type_conversion.h"

namespace recedit {
namespace {

// Checks the decimal and text codecs in both directions: hex strings become bytes, a codec decodes
// them to a text, and encoding that text must give the same bytes again. Fixed cases pin exact
// texts, while the pattern tests sweep two-byte fields, decimal scales and EBCDIC bytes, the last
// two against a text worked out separately in the test. Further tests pass texts to PrefixAllowed,
// ConvertFieldText and ColumnStatistics. The small helpers at the top own the buffers the codecs
// write to, so the tests themselves deal only in values.
std::vector<std::uint8_t> Bytes(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The result is copied out while scratch still lives, since it may point into it. It keeps its own
// length, so a text with zero bytes inside, such as "A" followed by two of them, comes back whole.
std::string Decoded(const FieldCodec& codec, const std::vector<std::uint8_t>& bytes) {
  std::string scratch(codec.TextRoom(static_cast<std::uint16_t>(bytes.size())), '\0');
  return std::string(
      codec.Decode(bytes.data(), static_cast<std::uint16_t>(bytes.size()), scratch.data()));
}

std::vector<std::uint8_t> Encoded(const FieldCodec& codec, std::string_view text,
                                  std::uint16_t length) {
  // Filled with 0xAA so that a byte Encode leaves unwritten shows up as a difference instead of
  // passing for a zero.
  std::vector<std::uint8_t> bytes(length, 0xAA);
  codec.Encode(text, length, bytes.data());
  return bytes;
}

// The first argument is the scale, the count of digits after the point, and the second says
// whether the field has a sign. With scale 2 the bytes 07 65 5D read as -76.55: five digits, then
// D for minus in the last half-byte.
const FieldType kPacked2 = PackedType(2, true);
const FieldType kPackedUnsigned = PackedType(0, false);
// The sign shares a byte with the last digit: 0x75 is a 5 with a minus, 0x35 a 5 without one, so
// five bytes hold five digits.
const FieldType kZoned2 = ZonedType(2, true, SignPlace::TrailingZone, CodePage::Ascii);
const FieldType kZonedLeading = ZonedType(0, true, SignPlace::LeadingZone, CodePage::Ascii);
// Here the sign takes a byte of its own, so four bytes hold three digits: 2D 30 31 32 is -12.
const FieldType kZonedLeadingByte = ZonedType(0, true, SignPlace::LeadingByte, CodePage::Ascii);
const FieldType kZonedTrailingByte = ZonedType(0, true, SignPlace::TrailingByte, CodePage::Ascii);
// EBCDIC digits are F0 to F9, and the high half of the last byte carries the sign: C for plus, D
// for minus, F for no sign.
const FieldType kZonedEbcdic = ZonedType(2, true, SignPlace::TrailingZone, CodePage::Ibm037);
const FieldType kZonedUnsignedEbcdic =
    ZonedType(0, false, SignPlace::TrailingZone, CodePage::Ibm037);

// The text is a std::string and not a char pointer because one case has zero bytes in it, where a
// C string would end early.
struct BytesCase {
  const char* name;
  FieldType type;
  const char* hex;
  std::string text;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BytesCase;
// without it a failure would dump the raw bytes of the struct.
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

class LegacyBytes : public ::testing::TestWithParam<BytesCase> {};

// The bytes read to the text, and the text writes the same bytes.
TEST_P(LegacyBytes, ReadToTheirTextWhichWritesThemBack) {
  const BytesCase& c = GetParam();
  const FieldCodec& codec = *CodecOf(c.type);
  const std::vector<std::uint8_t> bytes = Bytes(c.hex);
  const auto length = static_cast<std::uint16_t>(bytes.size());
  // A length the codec refuses ends the test here, before anything is decoded or encoded with it.
  ASSERT_TRUE(codec.LengthAllowed(length));
  EXPECT_EQ(Decoded(codec, bytes), c.text);
  // The "#" texts have to count as values too, or a field with bad digits could be read but not
  // written back.
  EXPECT_TRUE(codec.IsValue(c.text, length));
  EXPECT_EQ(Encoded(codec, c.text, length), bytes);
}

// A text that starts with "#" is the field's bytes in hex, expected where a digit or sign is not
// valid for the type. A leading "+" marks sign half F in a signed field: "76.55" writes back C and
// "+76.55" writes F, so the two forms stay apart. A scale of -3 turns the digits 012 into 12000,
// and a scale of 4 turns them into 0.0012.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyBytes,
    ::testing::Values(
        // What GnuCOBOL writes for PIC S9(3)V99 COMP-3, PIC 9(3) COMP-3 and the zoned forms.
        BytesCase{"PackedNegative", kPacked2, "07655D", "-76.55"},
        BytesCase{"PackedPositive", kPacked2, "07655C", "76.55"},
        BytesCase{"PackedUnsignedFormInASignedField", kPacked2, "07655F", "+76.55"},
        BytesCase{"PackedNegativeZero", kPacked2, "00000D", "-0.00"},
        BytesCase{"PackedSmall", kPacked2, "00005C", "0.05"},
        BytesCase{"PackedUnsigned", kPackedUnsigned, "123F", "123"},
        BytesCase{"PackedBadSign", kPacked2, "07655A", "#07655A"},
        BytesCase{"PackedBadDigit", kPacked2, "0A655C", "#0A655C"},
        BytesCase{"PackedSignedSignInAnUnsignedField", kPackedUnsigned, "123C", "#123C"},
        BytesCase{"PackedBadDigitBesideTheSign", kPacked2, "0765AC", "#0765AC"},
        BytesCase{"PackedNegativeScale", PackedType(-3, true), "012C", "12000"},
        BytesCase{"PackedScaleBeyondItsDigits", PackedType(4, true), "012C", "0.0012"},
        // 31 digits: more than 64 bits hold, and the digits on both sides of 10^19.
        BytesCase{"PackedLargest", kPacked2, "9999999999999999999999999999999C",
                  "99999999999999999999999999999.99"},
        BytesCase{"PackedBeyond64BitsWithZerosInside", kPacked2, "0000000100000000000000000000005D",
                  "-1000000000000000000000.05"},
        BytesCase{"PackedBeyond64BitsAllAfterThePoint", PackedType(31, true),
                  "1234567890123456789012345678901F", "+0.1234567890123456789012345678901"},
        BytesCase{"ZonedNegative", kZoned2, "3037363575", "-76.55"},
        BytesCase{"ZonedPositive", kZoned2, "3037363535", "76.55"},
        BytesCase{"ZonedSpaces", kZoned2, "2020202020", "#2020202020"},
        BytesCase{"ZonedSignLeading", kZonedLeading, "703132", "-12"},
        BytesCase{"ZonedSignLeadingByte", kZonedLeadingByte, "2D303132", "-12"},
        BytesCase{"ZonedSignTrailingByte", kZonedTrailingByte, "3031322B", "12"},
        BytesCase{"ZonedSignByteMissing", kZonedTrailingByte, "30313230", "#30313230"},
        BytesCase{"ZonedBadSignZone", kZoned2, "3037363545", "#3037363545"},
        BytesCase{"ZonedSignLeadingBadZone", kZonedLeading, "403132", "#403132"},
        BytesCase{"ZonedSignZoneInsideTheDigits", kZoned2, "3037763535", "#3037763535"},
        BytesCase{"ZonedEbcdicPositive", kZonedEbcdic, "F0F7F6F5C5", "76.55"},
        BytesCase{"ZonedEbcdicNegative", kZonedEbcdic, "F0F7F6F5D5", "-76.55"},
        BytesCase{"ZonedEbcdicUnsignedForm", kZonedEbcdic, "F0F7F6F5F5", "+76.55"},
        BytesCase{"ZonedEbcdicUnsigned", kZonedUnsignedEbcdic, "F1F2F3", "123"},
        BytesCase{"ZonedEbcdicBadSignZone", kZonedEbcdic, "F0F7F6F5A5", "#F0F7F6F5A5"},
        BytesCase{"ZonedEbcdicSignZoneInsideTheDigits", kZonedEbcdic, "F0C7F6F5C5", "#F0C7F6F5C5"},
        BytesCase{"ZonedEbcdicUnsignedWithSign", kZonedUnsignedEbcdic, "F1F2C3", "#F1F2C3"},
        BytesCase{"SpacedText", FieldType::SpacedText, "41422043202020", "AB C"},
        BytesCase{"SpacedTextFull", FieldType::SpacedText, "414243", "ABC"},
        BytesCase{"SpacedTextLowValues", FieldType::SpacedText, "41000020",
                  std::string("A\0\0", 3)},
        BytesCase{"Ebcdic037", EbcdicTextType(CodePage::Ibm037), "C8C5D3D3D640404040", "HELLO"},
        BytesCase{"Ebcdic037Latin1", EbcdicTextType(CodePage::Ibm037), "E9965140", "Zo\xE9"},
        BytesCase{"Ebcdic1047Brackets", EbcdicTextType(CodePage::Ibm1047), "ADBD", "[]"},
        BytesCase{"Ebcdic500Brackets", EbcdicTextType(CodePage::Ibm500), "4A5A", "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every byte pattern of two bytes reads to a text that writes it back, in every form.
TEST(LegacyPatterns, EveryPatternOfTwoBytesWritesItselfBack) {
  const FieldType types[] = {kPacked2,
                             kPackedUnsigned,
                             kZoned2,
                             kZonedLeading,
                             kZonedLeadingByte,
                             kZonedTrailingByte,
                             kZonedEbcdic,
                             kZonedUnsignedEbcdic,
                             ZonedType(0, true, SignPlace::LeadingByte, CodePage::Ibm037),
                             FieldType::SpacedText,
                             EbcdicTextType(CodePage::Ibm037),
                             EbcdicTextType(CodePage::Ibm1047),
                             EbcdicTextType(CodePage::Ibm500)};
  for (const FieldType type : types) {
    const FieldCodec& codec = *CodecOf(type);
    // Failures are counted and checked once per type, so a broken codec gives one message and not
    // up to 65536.
    int wrong = 0;
    for (unsigned pattern = 0; pattern < 0x10000; ++pattern) {
      // The high half of the pattern is the first byte: 0x123F becomes 12 3F.
      const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(pattern >> 8),
                                               static_cast<std::uint8_t>(pattern)};
      const std::string text = Decoded(codec, bytes);
      // A text that IsValue refuses counts as wrong without being encoded; either way a pattern
      // adds at most one.
      wrong += !codec.IsValue(text, 2) || Encoded(codec, text, 2) != bytes;
    }
    EXPECT_EQ(wrong, 0) << codec.Name() << " " << type;
  }
}

// The text of a decimal's bytes found one half-byte at a time and written by FormatDecimalDigits:
// what the codecs' own reading must give. Zoned: the sign in the last or (SIGN LEADING) the first
// zone.
std::string DecimalTextOf(FieldType type, const std::vector<std::uint8_t>& bytes) {
  const TypeParams p = ParamsOf(type);
  const bool packed = BaseType(type) == FieldType::Packed;
  const unsigned digitZone = p.page == CodePage::Ascii ? 0x30 : 0xF0;
  std::string digits;
  DecimalSign sign = DecimalSign::Positive;
  // One bad half-byte clears this for good, and the digits gathered are then dropped for the hex
  // text.
  bool number = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool last = i + 1 == bytes.size();
    // Only LeadingZone moves the sign to the first byte and any other place is taken as the last
    // zone, so forms with a separate sign byte must not be passed in.
    const bool signZone = p.sign == SignPlace::LeadingZone ? i == 0 : last;
    const unsigned high = bytes[i] >> 4;
    const unsigned low = bytes[i] & 0xF;
    if (packed) {
      // Each packed byte holds two digits except the last, whose low half is the sign: n bytes
      // give 2n - 1 digits.
      number &= high <= 9;
      // A half above 9 appends a character that is no digit, 0xA giving ":", but number is then
      // false and digits goes unused.
      digits += static_cast<char>('0' + high);
      if (!last) {
        number &= low <= 9;
        digits += static_cast<char>('0' + low);
      } else if (!p.isSigned) {
        // An unsigned field takes F alone, so 12 3C ends up as "#123C".
        number &= low == 0xF;
      } else {
        // C leaves the sign Positive, as do the bad halves, which the next line rules out.
        sign = low == 0xD ? DecimalSign::Negative : low == 0xF ? DecimalSign::Unsigned : sign;
        number &= low == 0xC || low == 0xD || low == 0xF;
      }
      continue;
    }
    number &= low <= 9;
    digits += static_cast<char>('0' + low);
    // The half is shifted back into place so that it compares directly with 0x30 or 0xF0.
    const unsigned zone = high << 4;
    if (!signZone || !p.isSigned) {
      // A sign zone on an inner digit is refused here: F0 C7 F6 F5 C5 reads as hex although C7
      // would be a valid last byte.
      number &= zone == digitZone;
    } else if (p.page == CodePage::Ascii) {
      sign = zone == 0x70 ? DecimalSign::Negative : sign;
      // The ASCII form has two valid sign zones, 0x30 and 0x70, so it does not yield Unsigned and
      // its texts have no "+".
      number &= zone == 0x70 || zone == digitZone;
    } else {
      // Zone F0 is both the plain digit zone and a valid sign zone here, and gives the "+" text in
      // a signed field.
      sign = zone == 0xD0 ? DecimalSign::Negative : zone == 0xF0 ? DecimalSign::Unsigned : sign;
      number &= zone == 0xC0 || zone == 0xD0 || zone == 0xF0;
    }
  }
  if (!number) {
    std::string text = "#";
    for (const std::uint8_t b : bytes)
      text += "0123456789ABCDEF"[b >> 4], text += "0123456789ABCDEF"[b & 0xF];
    return text;
  }
  char buf[kDecimalTextRoom];
  // The digits go in with their leading zeros, and the result is copied because buf ends with this
  // function.
  return std::string(FormatDecimalDigits(digits, sign, p.scale, buf));
}

// At every scale and several lengths, digits with and without leading zeros, every half-byte
// where the sign goes and bad digits anywhere read as the half-bytes say and write themselves
// back.
TEST(LegacyPatterns, DecimalsReadAsTheirHalfBytesSayAtEveryScale) {
  struct Form {
    bool packed;
    bool isSigned;
    CodePage page;
    SignPlace sign;
    std::vector<std::uint16_t> lengths;
  };
  constexpr SignPlace kTrailing = SignPlace::TrailingZone;
  // Sixteen packed bytes and 31 zoned ones both come to 31 digits, the most that is tried here.
  const Form forms[] = {{true, true, CodePage::Ascii, kTrailing, {1, 2, 3, 5, 9, 16}},
                        {true, false, CodePage::Ascii, kTrailing, {1, 2, 5, 16}},
                        {false, true, CodePage::Ibm037, kTrailing, {1, 2, 3, 4, 7, 12, 17, 31}},
                        {false, false, CodePage::Ibm037, kTrailing, {1, 4, 9, 31}},
                        {false, true, CodePage::Ascii, kTrailing, {1, 5, 8, 31}},
                        {false, true, CodePage::Ibm037, SignPlace::LeadingZone, {1, 3, 4, 6, 31}},
                        {false, true, CodePage::Ascii, SignPlace::LeadingZone, {2, 5, 9}}};
  // One generator with a fixed seed serves all forms, so adding or reordering forms or lengths
  // changes the bytes drawn for those after.
  std::mt19937 random(33);
  for (const Form& form : forms) {
    for (int scale = kMinScale; scale <= kMaxScale; ++scale) {
      const FieldType type = form.packed ? PackedType(scale, form.isSigned)
                                         : ZonedType(scale, form.isSigned, form.sign, form.page);
      const FieldCodec& codec = *CodecOf(type);
      const unsigned digitZone = form.page == CodePage::Ascii ? 0x30 : 0xF0;
      int wrong = 0;
      for (const std::uint16_t length : form.lengths) {
        // Counts leading zero bytes, from none to the whole field, so a zero value meets each sign
        // half as well.
        for (std::uint16_t zeros = 0; zeros <= length; ++zeros) {
          for (unsigned signHalf = 0; signHalf < 16; ++signHalf) {
            std::vector<std::uint8_t> bytes(length);
            for (std::uint16_t i = 0; i < length; ++i) {
              const unsigned d = i < zeros ? 0 : random() % 100;
              // A draw of 47 gives 0x47 when packed; zoned keeps only the 7, as 0x37 or 0xF7.
              bytes[i] = static_cast<std::uint8_t>(form.packed ? (d / 10 % 10) << 4 | d % 10
                                                               : digitZone | d % 10);
            }
            std::uint8_t& signByte = form.sign == kTrailing ? bytes.back() : bytes.front();
            // Packed replaces the low half and zoned the high half: with a sign half of D, 0x47
            // becomes 0x4D and 0xF7 becomes 0xD7. All 16 halves are tried, so the hex texts for
            // bad signs are covered too.
            signByte = static_cast<std::uint8_t>(form.packed ? (signByte & 0xF0) | signHalf
                                                             : (signByte & 0x0F) | signHalf << 4);
            // One digit above 9 now and then, anywhere.
            if (random() % 4 == 0) {
              const unsigned at = random() % length;
              // Setting the bits of A makes a half at least 10: 5 becomes F. In a sign half the
              // result can be another valid sign, D becoming F, and an EBCDIC zone F stays F.
              // Neither upsets the test, since the expected text is worked out from the changed
              // bytes.
              bytes[at] = static_cast<std::uint8_t>(bytes[at] | (random() % 2 ? 0x0A : 0xA0));
            }
            const std::string text = Decoded(codec, bytes);
            const bool right = text == DecimalTextOf(type, bytes) && codec.IsValue(text, length) &&
                               Encoded(codec, text, length) == bytes;
            // The increment is reached only when the pattern is wrong, so each wrong one is
            // counted but only the first of a type is printed.
            if (!right && wrong++ == 0) ADD_FAILURE() << type << " reads " << text;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << type;
    }
  }
}

// Every byte anywhere in an EBCDIC text, before padding of any length, reads as iconv's map
// gives it and writes back.
TEST(LegacyPatterns, EbcdicTextsReadEveryByteBeforeAnyPadding) {
  for (const CodePage page : {CodePage::Ibm037, CodePage::Ibm1047, CodePage::Ibm500}) {
    const FieldCodec& codec = *CodecOf(EbcdicTextType(page));
    const CodePageMap& map = CodePageMapOf(page);
    int wrong = 0;
    for (const std::uint16_t length : {1, 8, 9, 16, 23}) {
      for (unsigned b = 0; b < 256; ++b) {
        // Runs from an empty text, all padding, to a full field without padding.
        for (std::uint16_t used = 0; used <= length; ++used) {
          std::vector<std::uint8_t> bytes(length, map.fromLatin1[' ']);
          // The bytes count up from b and wrap after 255: b = 254 gives FE, FF, 00.
          for (std::uint16_t i = 0; i < used; ++i) bytes[i] = static_cast<std::uint8_t>(b + i);
          // Spaces at the end of the used part cannot be told from padding, so they go too: b =
          // 0x3E with three bytes used gives 3E 3F 40, and the 40 is dropped.
          std::size_t end = used;
          while (end > 0 && bytes[end - 1] == map.fromLatin1[' ']) --end;
          std::string expected;
          for (std::size_t i = 0; i < end; ++i)
            expected += static_cast<char>(map.toLatin1[bytes[i]]);
          const std::string text = Decoded(codec, bytes);
          wrong += text != expected || Encoded(codec, text, length) != bytes;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << CodePageNumber(page);
  }
}

// The text is what has been typed so far and need not be a whole number yet: "-" alone is allowed
// in a signed field.
struct TypingCase {
  FieldType type;
  std::uint16_t length;
  const char* text;
  bool allowed;
};

// These cases have no name generator, so this output is what tells in a failure which one it was.
void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.type << "/" << c.length << " '" << c.text << "'";
}

class LegacyTyping : public ::testing::TestWithParam<TypingCase> {};

// Digits, one leading "-" where the field has a sign, one "." with at most the scale after it.
TEST_P(LegacyTyping, TakesWhatCanStillBecomeAValue) {
  const TypingCase& c = GetParam();
  EXPECT_EQ(CodecOf(c.type)->PrefixAllowed(c.text, c.length), c.allowed);
}

// Three packed bytes hold five digits, and scale 2 leaves three of them before the point. So
// "-1234.5" is refused although it has just five digits, while "000123.4" passes because its
// leading zeros do not count. With scale 0 even a bare point, as in "1.", is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyTyping,
    ::testing::Values(
        TypingCase{kPacked2, 3, "-123.45", true}, TypingCase{kPacked2, 3, "-1234.5", false},
        TypingCase{kPacked2, 3, "12.345", false}, TypingCase{kPacked2, 3, "000123.4", true},
        TypingCase{kPacked2, 3, "1.2.", false}, TypingCase{kPacked2, 3, "-", true},
        TypingCase{kPacked2, 3, "--1", false}, TypingCase{kPackedUnsigned, 2, "-1", false},
        TypingCase{kPackedUnsigned, 2, "1.", false}, TypingCase{kPackedUnsigned, 2, "999", true},
        TypingCase{kPackedUnsigned, 2, "1000", false}, TypingCase{kZonedEbcdic, 5, "999.99", true},
        TypingCase{kZonedEbcdic, 5, "1000.0", false},
        TypingCase{kZonedLeadingByte, 4, "-999", true},
        TypingCase{kZonedLeadingByte, 4, "1000", false},
        TypingCase{FieldType::SpacedText, 3, "abc", true},
        TypingCase{FieldType::SpacedText, 3, "abcd", false}));

// The flags are checked apart: lost is expected where the fraction goes, as from -76.55 to -76,
// and cut where leading digits go, as from 123456 to 456.00. Turning -76.55 into an unsigned "76"
// sets both.
struct ConversionCase {
  const char* name;
  FieldDesc from;
  const char* text;
  FieldDesc to;
  const char* converted;
  bool lost;
  bool cut;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class LegacyConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(LegacyConversion, GoesByValue) {
  const ConversionCase& c = GetParam();
  std::string out;
  // The target field comes before the text and the source after it, the reverse of the order in
  // ConversionCase. Both are FieldDesc, so swapping them would still compile.
  const ConversionLoss loss = ConvertFieldText(out, c.to, c.text, c.from);
  EXPECT_EQ(out, c.converted);
  EXPECT_EQ(loss.lost, c.lost);
  EXPECT_EQ(loss.cut, c.cut);
}

// 0.125 is exact in binary and thus a true tie at two decimals; the expected "0.12" shows that it
// is not rounded up. Between packed fields of the same length but different scale the digits are
// kept and not the value, so -76.55 becomes -7655 with nothing lost or cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyConversion,
    ::testing::Values(
        ConversionCase{"IntegerToPacked",
                       {4, FieldType::Signed},
                       "-7655",
                       {4, kPacked2},
                       "-7655.00",
                       false,
                       false},
        ConversionCase{"IntegerTooBigForPacked",
                       {4, FieldType::Signed},
                       "123456",
                       {3, kPacked2},
                       "456.00",
                       false,
                       true},
        ConversionCase{
            "PackedToInteger", {3, kPacked2}, "-76.55", {2, FieldType::Signed}, "-76", true, false},
        ConversionCase{"PackedWholeToInteger",
                       {3, kPacked2},
                       "76.00",
                       {1, FieldType::Unsigned},
                       "76",
                       false,
                       false},
        ConversionCase{"PackedToFloat",
                       {3, kPacked2},
                       "-76.55",
                       {8, FieldType::Float},
                       "-76.55",
                       false,
                       false},
        ConversionCase{"PackedToFloatOfFourBytes",
                       {3, kPacked2},
                       "-76.55",
                       {4, FieldType::Float},
                       "-76.55",
                       false,
                       false},
        ConversionCase{"FloatToPackedRounded",
                       {8, FieldType::Float},
                       "0.125",
                       {3, kPacked2},
                       "0.12",
                       true,
                       false},
        ConversionCase{"FloatInfinityToPacked",
                       {8, FieldType::Float},
                       "inf",
                       {3, kPacked2},
                       "0.00",
                       true,
                       false},
        ConversionCase{"PackedToZonedEbcdic",
                       {3, kPacked2},
                       "-76.55",
                       {5, kZonedEbcdic},
                       "-76.55",
                       false,
                       false},
        ConversionCase{"PackedToUnsignedZoned",
                       {3, kPacked2},
                       "-76.55",
                       {3, kZonedUnsignedEbcdic},
                       "76",
                       true,
                       true},
        ConversionCase{"PackedToString",
                       {3, kPacked2},
                       "-76.55",
                       {10, FieldType::Asciiz},
                       "-76.55",
                       false,
                       false},
        ConversionCase{
            "StringToPacked", {10, FieldType::Asciiz}, " 1.5", {3, kPacked2}, "1.50", false, false},
        ConversionCase{"OtherScaleReadsTheBytes",
                       {3, kPacked2},
                       "-76.55",
                       {3, PackedType(0, true)},
                       "-7655",
                       false,
                       false},
        ConversionCase{"EbcdicToSpacedText",
                       {4, EbcdicTextType(CodePage::Ibm037)},
                       "Zo\xE9",
                       {4, FieldType::SpacedText},
                       "Zo\xE9",
                       false,
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// A money column's sum is exact: no binary floating point on the way.
TEST(LegacyStatistics, SumsDecimalsExactlyAndOrdersThemByValue) {
  const FieldDesc field{8, PackedType(2, true)};
  ColumnStatistics statistics(&field);
  // 0.10 has no exact binary form, so a thousand additions in floating point could drift from
  // 100.00.
  for (int i = 0; i < 1000; ++i) statistics.Add("0.10");
  statistics.Add("-99999999999.99");
  statistics.Add("#0000000000000A");
  statistics.Add("+5.00");
  const ColumnFigures f = statistics.Figures();
  // The 1000 small amounts and the two signed ones make 1002; the "#" text is not a number and is
  // left out.
  EXPECT_EQ(f.numbers, 1002u);
  // 100.00 + 5.00 - 99999999999.99.
  EXPECT_EQ(f.sum, "-99999999894.99");
  EXPECT_EQ(f.min, "-99999999999.99");
  // The largest value comes back in the form it was added, "+" included.
  EXPECT_EQ(f.max, "+5.00");
  EXPECT_LT(statistics.Order().Compare("-0.01", "0.00"), 0);
  // The two zeros differ as texts and in their sign half, yet rank as equal because the order goes
  // by value.
  EXPECT_EQ(statistics.Order().Compare("-0.00", "0.00"), 0);
  // Texts that are not numbers come after the numbers.
  EXPECT_LT(statistics.Order().Compare("99.99", "#0000000000000A"), 0);
}

}  // namespace
}  // namespace recedit
