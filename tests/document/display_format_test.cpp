/*
 * Checks the codecs that show an integer field in a display format such as hex, time, scale or
 * enum. A format text is split into words, parsed, and joined with a type and length into a codec,
 * which the tests then drive from bytes to text and back. Expected bytes and order keys come from
 * the plain codec of the same type, so each formatted codec is measured against it. Two tables
 * hold the shown and the typed texts; the single tests cover column width, typing key by key,
 * fitting, bad formats and type changes.
 */
#include "display_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exception.h"
#include "field_desc_print.h"
#include "formatted_codec.h"
#include "type_conversion.h"

namespace recedit {
namespace {

// Splits at single spaces. For "scale 2" the first word ends at 5 and i goes on at 6; then no
// space is found, min turns npos into the text's size 7, and i = 8 ends the loop. An empty text
// gives no words.
DisplayFormat FormatOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return ParseDisplayFormat(words);
}

std::shared_ptr<const FieldCodec> CodecFor(FieldType type, std::uint16_t length,
                                           std::string_view format) {
  return FormattedCodecOf(type, length, FormatOf(format));
}

// Makes the expected bytes without the formatted codec: the decimal is stored in the byte order of
// the type's plain codec. raw must be a valid integer, as the parsed result is dereferenced at
// once.
std::vector<std::uint8_t> BytesOf(FieldType type, std::uint16_t length, std::string_view raw) {
  std::vector<std::uint8_t> bytes(length);
  const bool bigEndian = CodecOf(type)->BigEndian();
  StoreInteger(*ParseInteger(raw), length, bigEndian, bytes.data());
  return bytes;
}

std::string Decoded(const FieldCodec& codec, const std::vector<std::uint8_t>& bytes) {
  // DecodeRoom sizes the buffer that Decode may write to. The result is copied into a new string
  // while scratch is still alive, since it may point into it.
  std::string scratch(codec.DecodeRoom(static_cast<std::uint16_t>(bytes.size())), '\0');
  return std::string(
      codec.Decode(bytes.data(), static_cast<std::uint16_t>(bytes.size()), scratch.data()));
}

struct ShownCase {
  FieldType type;
  std::uint16_t length;
  const char* format;
  const char* raw;    // the field's value, in decimal
  const char* shown;  // what the cell shows
};

void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.type << "/" << c.length << " " << c.format << " " << c.raw << " '" << c.shown << "'";
}

class ShownValueTest : public ::testing::TestWithParam<ShownCase> {};

// Bytes → text → bytes: the cell shows the format's text, and that text writes the same bytes.
TEST_P(ShownValueTest, BytesShowAsTheTextThatWritesThemBack) {
  const ShownCase& c = GetParam();
  const auto codec = CodecFor(c.type, c.length, c.format);
  const std::vector<std::uint8_t> bytes = BytesOf(c.type, c.length, c.raw);
  EXPECT_EQ(Decoded(*codec, bytes), c.shown);
  ASSERT_TRUE(codec->IsValue(c.shown, c.length));
  std::string fitted = c.shown;
  EXPECT_FALSE(codec->Fit(fitted, c.length, true));
  // Filled with 0xAA so that a byte Encode forgets to write, such as a zero high byte, differs
  // from the expected one.
  std::vector<std::uint8_t> written(c.length, 0xAA);
  codec->Encode(c.shown, c.length, written.data());
  EXPECT_EQ(written, bytes);
  // Every prefix of a shown text is typed on the way to it.
  for (std::size_t n = 0; n <= std::string_view(c.shown).size(); ++n) {
    EXPECT_TRUE(codec->PrefixAllowed(std::string_view(c.shown).substr(0, n), c.length)) << n;
  }
  // The number beneath orders as the plain integer's.
  EXPECT_EQ(codec->NumberOf(c.shown, c.length).key, CodecOf(c.type)->NumberOf(c.raw, c.length).key);
}

constexpr auto U = FieldType::Unsigned;
constexpr auto I = FieldType::Signed;
constexpr auto UBE = FieldType::UnsignedBE;
constexpr auto IBE = FieldType::SignedBE;

// In hex and bin a negative number shows its bit pattern, so -1 in one byte is 0xFF. Times before
// the epoch round down: -1 in time_ms is the last millisecond of 1969. A number that gives no
// valid date or time, or one past the year 9999, shows as # and its decimal. The dosdate 22929 is
// 44 * 512 + 12 * 32 + 17, which is 1980 + 44, month 12, day 17. The dostime 49021 ends in 29
// units of two seconds, hence 58. An enum value without a name shows as its number.
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, ShownValueTest,
    ::testing::Values(
        ShownCase{U, 1, "hex", "0", "0x0"}, ShownCase{U, 1, "hex", "255", "0xFF"},
        ShownCase{I, 1, "hex", "-1", "0xFF"}, ShownCase{I, 1, "hex", "-128", "0x80"},
        ShownCase{I, 1, "hex", "127", "0x7F"},
        ShownCase{U, 8, "hex", "18446744073709551615", "0xFFFFFFFFFFFFFFFF"},
        ShownCase{IBE, 8, "bin", "-1",
                  "0b1111111111111111111111111111111111111111111111111111111111111111"},
        ShownCase{U, 1, "bin", "128", "0b10000000"}, ShownCase{UBE, 2, "oct", "65535", "0o177777"},
        ShownCase{U, 4, "time", "0", "1970-01-01 00:00:00"},
        ShownCase{U, 4, "time", "1734468519", "2024-12-17 20:48:39"},
        ShownCase{U, 4, "time", "4294967295", "2106-02-07 06:28:15"},
        ShownCase{I, 4, "time", "-1", "1969-12-31 23:59:59"},
        ShownCase{I, 4, "time", "-2147483648", "1901-12-13 20:45:52"},
        ShownCase{I, 8, "time", "253402300799", "9999-12-31 23:59:59"},
        ShownCase{I, 8, "time", "253402300800", "#253402300800"},
        ShownCase{I, 8, "time", "-62135596800", "0001-01-01 00:00:00"},
        ShownCase{I, 8, "time", "-62135596801", "#-62135596801"},
        ShownCase{I, 8, "time", "-9223372036854775808", "#-9223372036854775808"},
        ShownCase{U, 8, "time", "18446744073709551615", "#18446744073709551615"},
        ShownCase{IBE, 8, "time_ms", "1734468519123", "2024-12-17 20:48:39.123"},
        ShownCase{I, 8, "time_ms", "-1", "1969-12-31 23:59:59.999"},
        ShownCase{U, 8, "filetime", "0", "1601-01-01 00:00:00.0000000"},
        ShownCase{U, 8, "filetime", "116444736000000001", "1970-01-01 00:00:00.0000001"},
        ShownCase{U, 8, "filetime", "18446744073709551615", "#18446744073709551615"},
        ShownCase{U, 2, "dosdate", "0", "#0"}, ShownCase{U, 2, "dosdate", "33", "1980-01-01"},
        ShownCase{U, 2, "dosdate", "22929", "2024-12-17"},
        ShownCase{UBE, 2, "dosdate", "65439", "2107-12-31"},
        ShownCase{U, 2, "dosdate", "65535", "#65535"}, ShownCase{U, 2, "dostime", "0", "00:00:00"},
        ShownCase{U, 2, "dostime", "49021", "23:59:58"},
        ShownCase{U, 2, "dostime", "65535", "#65535"}, ShownCase{I, 4, "scale 2", "1999", "19.99"},
        ShownCase{I, 4, "scale 2", "-5", "-0.05"}, ShownCase{I, 4, "scale 2", "0", "0.00"},
        ShownCase{I, 4, "scale 2", "-2147483648", "-21474836.48"},
        ShownCase{I, 4, "scale 2", "2147483647", "21474836.47"},
        ShownCase{U, 8, "scale 19", "18446744073709551615", "1.8446744073709551615"},
        ShownCase{U, 8, "scale 1", "18446744073709551615", "1844674407370955161.5"},
        ShownCase{I, 4, "scale 3", "-2147483648", "-2147483.648"},
        ShownCase{U, 8, "scale 4", "18446744073709551615", "1844674407370955.1615"},
        ShownCase{U, 2, "scale 5", "65535", "0.65535"},
        ShownCase{U, 1, "enum off=0 on=1 auto=2", "1", "on"},
        ShownCase{U, 1, "enum off=0 on=1 auto=2", "3", "3"},
        ShownCase{U, 1, "enum off=0 on=1 auto=2", "255", "255"},
        ShownCase{IBE, 2, "enum neg=-1 zero=0", "-1", "neg"},
        ShownCase{IBE, 2, "enum neg=-1 zero=0", "-32768", "-32768"}));

struct TypedCase {
  FieldType type;
  std::uint16_t length;
  const char* format;
  const char* typed;
  const char* raw;  // the value written; nullptr: the text is refused
};

// Leaves out raw, which is nullptr for a refused text and must not be streamed as a string.
void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.type << "/" << c.length << " " << c.format << " '" << c.typed << "'";
}

class TypedTextTest : public ::testing::TestWithParam<TypedCase> {};

// What a person may type besides the shown text, and what is no value of the format.
TEST_P(TypedTextTest, WritesItsValueOrIsRefused) {
  const TypedCase& c = GetParam();
  const auto codec = CodecFor(c.type, c.length, c.format);
  if (c.raw == nullptr) {
    EXPECT_FALSE(codec->IsValue(c.typed, c.length));
    std::vector<std::uint8_t> bytes(c.length);
    EXPECT_THROW(codec->Encode(c.typed, c.length, bytes.data()), ValueRefused);
    return;
  }
  ASSERT_TRUE(codec->IsValue(c.typed, c.length));
  std::vector<std::uint8_t> written(c.length, 0xAA);
  codec->Encode(c.typed, c.length, written.data());
  EXPECT_EQ(written, BytesOf(c.type, c.length, c.raw));
}

// Missing fraction digits count as zeros, so "19.9" at scale 2 writes 1990, but surplus digits are
// refused and not rounded. The dostime 23:59:59 is refused because an odd second has no place in
// two-second units, and a dosdate has seven bits for the year, which reach from 1980 to 2107. The
// hex prefix may be left out but is no value alone. An enum takes a name or a number, yet not
// "of", which only begins a name.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    ::testing::Values(
        TypedCase{U, 1, "hex", "1f", "31"}, TypedCase{U, 1, "hex", "0X1f", "31"},
        TypedCase{U, 1, "hex", "0x100", nullptr}, TypedCase{U, 1, "hex", "0xG", nullptr},
        TypedCase{U, 1, "hex", "0x", nullptr}, TypedCase{U, 2, "oct", "777", "511"},
        TypedCase{U, 2, "oct", "8", nullptr}, TypedCase{U, 1, "bin", "0b101", "5"},
        TypedCase{I, 8, "time_ms", "2024-12-17 20:48:39", "1734468519000"},
        TypedCase{I, 8, "time_ms", "2024-12-17 20:48:39.1", "1734468519100"},
        TypedCase{I, 8, "time_ms", "2024-12-17 20:48:39.1234", nullptr},
        TypedCase{U, 4, "time", "2024-13-01 00:00:00", nullptr},
        TypedCase{U, 4, "time", "2024-02-30 00:00:00", nullptr},
        TypedCase{U, 4, "time", "2024-12-17 24:00:00", nullptr},
        TypedCase{U, 4, "time", "2024-12-17", nullptr},
        TypedCase{U, 4, "time", "2024-12-17 20:48:39.5", nullptr},
        TypedCase{I, 8, "time", "#-5", "-5"}, TypedCase{U, 2, "dostime", "23:59:59", nullptr},
        TypedCase{U, 2, "dosdate", "1979-12-31", nullptr},
        TypedCase{U, 2, "dosdate", "2108-01-01", nullptr},
        TypedCase{I, 4, "scale 2", "19.9", "1990"}, TypedCase{I, 4, "scale 2", "-19", "-1900"},
        TypedCase{I, 4, "scale 2", "1.999", nullptr}, TypedCase{I, 4, "scale 2", ".5", nullptr},
        TypedCase{U, 4, "scale 2", "-1.00", nullptr},
        TypedCase{U, 1, "enum off=0 on=1 auto=2", "2", "2"},
        TypedCase{U, 1, "enum off=0 on=1 auto=2", "auto", "2"},
        TypedCase{U, 1, "enum off=0 on=1 auto=2", "of", nullptr}));

// A formatted column is made as wide as its widest text, or its times are cut.
TEST(DisplayFormatWidth, TheWidestTextIsTheFormats) {
  struct Case {
    FieldType type;
    std::uint16_t length;
    const char* format;
    const char* widest;
  };
  const Case cases[] = {
      {U, 4, "time", "1970-01-01 00:00:00"},
      {U, 8, "time_ms", "1970-01-01 00:00:00.000"},
      {U, 2, "dosdate", "1980-01-01"},
      {I, 4, "scale 2", "-21474836.48"},
      {U, 2, "hex", "0xFFFF"},
      {U, 1, "enum off=0 on=1 automatic=2", "automatic"},
  };
  for (const Case& c : cases) {
    // The answer is a sample text, not a count. Scale 2 gives the lowest signed value, as the
    // minus sign adds a character, and an enum gives its longest name.
    EXPECT_EQ(CodecFor(c.type, c.length, c.format)->WidestText(c.length), c.widest) << c.format;
  }
}

// Per key: a text on its way to a value is taken, one that can no longer become one beeps.
TEST(DisplayFormatTyping, PrefixesOfValuesAreTakenOthersRefused) {
  struct Case {
    FieldType type;
    const char* format;
    const char* text;
    bool allowed;
  };
  const Case cases[] = {
      {U, "time", "2024-1", true},
      {U, "time", "2024-1x", false},
      {U, "time", "2024-12-17 2", true},
      {U, "time", "2024-12-17 20:48:39:", false},
      {U, "hex", "0x", true},
      {U, "hex", "0xFFFFFFFF0", false},
      {U, "hex", "z", false},
      {U, "enum off=0 on=1 auto=2", "au", true},
      {U, "enum off=0 on=1 auto=2", "x", false},
      {I, "scale 2", "-", true},
      {U, "scale 2", "-", false},
      {I, "scale 2", "3.", true},
      {I, "scale 2", "3.141", false},
      {U, "time_ms", "#", true},
      {U, "time", "#-", true},
      {U, "time", "#1x", false},
      // A whole value the field cannot hold would lose its high bytes at the edit's end.
      {U, "time", "2106-02-07 06:28:15", true},
      {U, "time", "2106-02-07 06:28:16", false},
      {U, "time", "1969-12-31 23:59:59", false},
      {I, "scale 2", "21474836.47", true},
      {I, "scale 2", "21474836.48", false},
      {I, "scale 2", "20300101000000", false},
  };
  // Every field here has four bytes, which sets the limits: 0xFFFFFFFF0 has a digit too many,
  // 21474836.48 is 2147483648 and one above the signed maximum, and 2106-02-07 06:28:16 is second
  // 4294967296, one above the unsigned one.
  for (const Case& c : cases) {
    const auto codec = CodecFor(c.type, 4, c.format);
    EXPECT_EQ(codec->PrefixAllowed(c.text, 4), c.allowed) << c.format << " '" << c.text << "'";
  }
  // A key that makes no value beeps.
  const auto time = CodecFor(U, 4, "time");
  // The caret stands after "2024", so the keys would make "2024/" and "2024-", and only the second
  // can grow into a time.
  EXPECT_EQ(time->CheckKey("2024", {4, 4}, '/', 4).action, KeyVerdict::Action::RefuseWithBeep);
  EXPECT_EQ(time->CheckKey("2024", {4, 4}, '-', 4).action, KeyVerdict::Action::Take);
}

// A value typed beyond the field keeps its low bytes and shows them in the format.
TEST(DisplayFormatTyping, OutOfRangeValuesAreFittedToTheField) {
  // The typed time is second 4294967296, or 2^32, whose low four bytes are zero, so Fit leaves the
  // epoch and returns true for the loss. KeepEdit works on unfinished text: it drops the x and
  // keeps "2024-1", which is no whole time yet.
  const auto time = CodecFor(U, 4, "time");
  std::string text = "2106-02-07 06:28:16";
  EXPECT_TRUE(time->Fit(text, 4, true));
  EXPECT_EQ(text, "1970-01-01 00:00:00");
  std::string kept = "2024-1x";
  EXPECT_TRUE(time->KeepEdit(kept, 4));
  EXPECT_EQ(kept, "2024-1");
}

TEST(DisplayFormatText, EveryFormatReadsBackAsWritten) {
  for (const char* text :
       {"hex", "oct", "bin", "time", "time_ms", "filetime", "dosdate", "dostime", "scale 2",
        "scale 19", "enum off=0 on=1 auto=2", "enum neg=-1 big=18446744073709551615"}) {
    EXPECT_EQ(DisplayFormatText(FormatOf(text)), text);
  }
  EXPECT_EQ(DisplayFormatText(FormatOf("dec")), "");
}

// The texts mark out the grammar: scale needs a number from 1 to 19, hex takes no further word,
// and an enum may repeat neither a name nor a value, so that each leads to just one other. A name
// cannot begin with a digit, since digits in an enum cell are read as a number.
TEST(DisplayFormatText, BadFormatsAreRefusedWithTheReason) {
  for (const char* text :
       {"hexa", "hex 2", "scale", "scale 0", "scale 20", "scale x", "enum", "enum a", "enum a=x",
        "enum 1a=1", "enum a=1 a=2", "enum a=1 b=1", "enum #=1", "time ms"}) {
    EXPECT_THROW(FormatOf(text), Exception) << text;
  }
  // These formats parse well; it is the field that does not suit them, by its type in the first
  // two cases and by its length in the others.
  EXPECT_THROW(CodecFor(FieldType::Asciiz, 4, "hex"), Exception);
  EXPECT_THROW(CodecFor(FieldType::Float, 4, "time"), Exception);
  EXPECT_THROW(CodecFor(U, 4, "filetime"), Exception);
  EXPECT_THROW(CodecFor(U, 4, "dosdate"), Exception);
  EXPECT_THROW(CodecFor(U, 0, "hex"), Exception);
}

}  // namespace
}  // namespace recedit

namespace recedit {
namespace {

// A formatted column whose type changes converts the number beneath its texts, and a format
// the new type does not take no longer shows.
TEST(DisplayFormatConversion, ATypeChangeConvertsTheNumberBeneath) {
  FieldDesc time{4, FieldType::Unsigned};
  const std::string_view words[] = {"time"};
  SetDisplayFormat(time, words);
  std::string out;
  // The target has no format, so the text is read through the old field's format and its seconds
  // come out in plain decimal.
  const ConversionLoss loss =
      ConvertFieldText(out, {8, FieldType::Signed}, "2024-12-17 20:48:39", time);
  EXPECT_FALSE(loss.lost);
  EXPECT_FALSE(loss.cut);
  EXPECT_EQ(out, "1734468519");
  FieldDesc changed = time;
  // Only the type is assigned and nothing clears the format. Four bytes are a valid float length,
  // so the new type alone is what brings back the plain float codec and an empty format text.
  changed.type = FieldType::Float;
  EXPECT_EQ(CodecOf(changed), CodecOf(FieldType::Float));
  EXPECT_EQ(DisplayFormatText(changed), "");
  EXPECT_EQ(DisplayFormatText(time), "time");
}

}  // namespace
}  // namespace recedit
