/*
 * Converts integer fields between their stored bytes and decimal text. Text is parsed into an
 * IntegerValue, a sign beside a 64-bit magnitude, and range checks, cutting and byte writing work
 * on that value; decoding loads the bytes into the same form and then formats it. The codec passes
 * its own signedness and byte order to these calls. Text still being typed follows looser rules
 * than a finished value: a lone "-" may stand in a signed field, though it does not parse.
 */
#include "integer_codec.h"

#include <string>

#include "cell_rules.h"
#include "cobol_picture.h"
#include "codec_rows.h"

namespace recedit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

}  // namespace

std::string_view IntegerCodec::Decode(const std::uint8_t* source, std::uint16_t length,
                                      char* scratch) const {
  return FormatInteger(LoadInteger(source, length, IsSigned(), BigEndian()), scratch);
}

void IntegerCodec::Store(IntegerValue value, std::uint16_t length, std::uint8_t* dest) const {
  StoreInteger(value, length, BigEndian(), dest);
}

void IntegerCodec::Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const {
  const auto value = ParseInteger(text);
  if (!value) Refuse(text);
  // The range is not checked here: only the low bytes are stored, so "300" in one byte becomes 44.
  Store(*value, length, dest);
}

bool IntegerCodec::IsValue(std::string_view text, std::uint16_t) const {
  return ParseInteger(text).has_value();
}

bool IntegerCodec::PrefixAllowed(std::string_view text, std::uint16_t length) const {
  return IsIntegerPrefix(text, length, IsSigned());
}

bool IntegerCodec::KeepEdit(std::string& text, std::uint16_t length) const {
  const bool negative = IsSigned() && !text.empty() && text.front() == '-';
  const std::size_t before = text.size();
  std::erase_if(text, [](char c) { return !IsDigit(c); });
  // The sign was erased with the other non-digits, so it is counted back: "-12" leaves 2 + 1 = 3
  // characters and nothing is refused, while "1a2" leaves 2 of 3. Leading zeros are dropped after
  // this count, so losing them is not a refusal.
  bool refused = text.size() + (negative ? 1 : 0) != before;
  const std::size_t digit = text.find_first_not_of('0');
  if (digit == std::string::npos) {
    // A lone "-" or "-0" is on its way to a negative value.
    text = text.empty() && negative ? "" : "0";
  } else {
    text.erase(0, digit);
  }
  if (negative) text.insert(0, 1, '-');
  refused |= KeepTypedPrefix(text, length);
  return refused;
}

bool IntegerCodec::Fit(std::string& text, std::uint16_t length, bool store) const {
  const auto value = ParseInteger(text);
  if (!value) Refuse(text);
  // The text changes only when store is set: "200" in a signed one-byte field becomes "-56". A
  // misfit returns true either way.
  const bool fits = IntegerFits(*value, length, IsSigned());
  if (!fits && store) {
    char buf[kIntegerTextRoom];
    text = FormatInteger(CutInteger(*value, length, IsSigned()), buf);
  }
  return !fits;
}

std::optional<IntegerValue> IntegerCodec::IntegerOf(std::string_view text) const {
  return ParseInteger(text);
}

CSpelling IntegerCodec::CSpellingOf(std::uint16_t length) const {
  if (length != 1 && length != 2 && length != 4 && length != 8) {
    return FieldCodec::CSpellingOf(length);
  }
  return {std::string(IsSigned() ? "int" : "uint") + std::to_string(8 * length) + "_t", false};
}

std::string IntegerCodec::CobolClauses(std::uint16_t length) const {
  // A number of this many nines fits even the signed width, as 9999 does in two bytes. Other
  // lengths get no clause.
  const int digits = length == 1 ? 2 : length == 2 ? 4 : length == 4 ? 9 : length == 8 ? 18 : 0;
  if (digits == 0) return {};
  return "PIC " + std::string(IsSigned() ? "S" : "") + CobolDigits(digits, 0) +
         (BigEndian() ? " BINARY" : " COMP-5");
}

CellNumber IntegerCodec::NumberOf(std::string_view text, std::uint16_t) const {
  CellNumber n;
  const auto value = ParseInteger(text);
  if (!value) return n;
  const bool isSigned = IsSigned();
  // The range tested is that of 64 bits, not of the field's length. The signs differ by one: -2^63
  // passes, +2^63 does not.
  if (value->negative && value->magnitude != 0 && (!isSigned || value->magnitude > kSignBit)) {
    return n;
  }
  if (!value->negative && isSigned && value->magnitude >= kSignBit) return n;
  return IntegerCellNumber(*value, isSigned);
}

std::string IntegerCodec::Limits(std::string_view given, std::string_view,
                                 std::uint16_t length) const {
  if (IsSigned()) {
    // For one byte, 255 >> 1 is 127, which gives "-128 to 127".
    const std::uint64_t max = MaxUnsignedValue(length) >> 1;
    return "-" + std::to_string(max + 1) + " to " + std::to_string(max);
  }
  const std::string max = std::to_string(MaxUnsignedValue(length));
  // The lower bound is named only when the given text contains a minus.
  return given.find('-') == std::string_view::npos ? "at most " + max : "0 to " + max;
}

bool IntegerCodec::ReplacesLoneZero(char key) const { return IsDigit(key) || key == '-'; }

bool IntegerCodec::ReadValueText(std::string& text) const {
  const auto value = ParseInteger(text);
  if (!value) return false;
  char buf[kIntegerTextRoom];
  // Rewrites the text in its plain form, "+007" as "7"; text that does not parse is left as it
  // was.
  text = FormatInteger(*value, buf);
  return true;
}

const FieldCodec& SignedCodec() {
  // Built on the first call and shared afterwards. The flags after the kind are signedness, then
  // big-endian order.
  static const IntegerCodec codec({FieldType::Signed, "Signed integer", FieldKind::Integer, true,
                                   false, 1, 8, "0", false, 'i', "signed little-endian integer",
                                   "integer"});
  return codec;
}

const FieldCodec& UnsignedBECodec() {
  static const IntegerCodec codec({FieldType::UnsignedBE, "Unsigned integer (big-endian)",
                                   FieldKind::Integer, false, true, 1, 8, "0", false, 'u',
                                   "unsigned big-endian integer", "integer"});
  return codec;
}

const FieldCodec& SignedBECodec() {
  static const IntegerCodec codec({FieldType::SignedBE, "Signed integer (big-endian)",
                                   FieldKind::Integer, true, true, 1, 8, "0", false, 'i',
                                   "signed big-endian integer", "integer"});
  return codec;
}

}  // namespace recedit
