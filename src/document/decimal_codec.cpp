#include "decimal_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>

#include "cobol_picture.h"
#include "codec_rows.h"

namespace recedit {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "#" and up to two hex digits a byte: bytes a field shows when they are no number.
bool IsMarkedHex(std::string_view text, std::uint16_t length) {
  if (text.empty() || text.front() != '#' || text.size() - 1 > 2u * length) return false;
  for (const char c : text.substr(1)) {
    if (HexValue(c) < 0) return false;
  }
  return true;
}

// The bytes of a marked hex text, padded with zeros as a hex field pads them.
void StoreMarkedHex(std::string_view text, std::uint16_t length, std::uint8_t* dest) {
  std::memset(dest, 0, length);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const auto nibble = static_cast<std::uint8_t>(HexValue(text[i]));
    dest[(i - 1) / 2] |= static_cast<std::uint8_t>(i % 2 == 1 ? nibble << 4 : nibble);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The n characters at from to to, 16 at a time: both have room for 15 more.
void CopyInBlocks(const char* from, int n, char* to) {
  for (int i = 0; i < n; i += 16) std::memcpy(to + i, from + i, 16);
}

// FormatDecimalDigits' text of count digits (more than scale, scale not below 0) into out, with
// the digits and out both having room for 15 more: the digits go in blocks, not one by one.
std::string_view PlaceDecimalDigits(const char* digits, int count, DecimalSign sign, int scale,
                                    char* out) {
  const int whole = count - scale;
  int first = 0;
  while (first < whole - 1 && digits[first] == '0') ++first;
  char* at = out;
  // Without a branch: signs vary at random, and a mispredicted branch costs more than a store.
  *at = sign == DecimalSign::Unsigned ? '+' : '-';
  at += sign != DecimalSign::Positive;
  CopyInBlocks(digits + first, whole - first, at);
  at += whole - first;
  if (scale > 0) {
    *at++ = '.';
    CopyInBlocks(digits + whole, scale, at);
    at += scale;
  }
  return {out, static_cast<std::size_t>(at - out)};
}

// The text of a field of codec (a final class, so that its digits are read without a look-up).
template <class Codec>
std::string_view DecodeDecimal(const Codec& codec, const std::uint8_t* source, std::uint16_t length,
                               char* scratch) {
  // The room after the digits lets PlaceDecimalDigits copy them in blocks.
  char digits[kMaxDecimalDigits + 16];
  DecimalSign sign = DecimalSign::Positive;
  const int count = codec.Digits(length);
  // A length beyond the type's (a field table read unchecked) shows its bytes.
  if (count <= kMaxDecimalDigits && codec.LoadDigits(source, length, digits, sign)) {
    const int scale = codec.Scale();
    static_assert(kDecimalTextRoom >= 2 + kMaxDecimalDigits + 16);
    if (scale >= 0 && count > scale) return PlaceDecimalDigits(digits, count, sign, scale, scratch);
    return FormatDecimalDigits({digits, static_cast<std::size_t>(count)}, sign, scale, scratch);
  }
  scratch[0] = '#';
  for (std::uint16_t i = 0; i < length; ++i) {
    scratch[1 + 2 * i] = kHexDigits[source[i] >> 4];
    scratch[2 + 2 * i] = kHexDigits[source[i] & 0xF];
  }
  return {scratch, 1 + 2 * std::size_t{length}};
}

// The two digits of each byte as characters; "\0\0" for a byte with a half above 9.
constexpr auto kDigitPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (unsigned b = 0; b < 256; ++b) {
    if (b >> 4 <= 9 && (b & 0xF) <= 9) {
      pairs[b] = {static_cast<char>('0' + (b >> 4)), static_cast<char>('0' + (b & 0xF))};
    }
  }
  return pairs;
}();

// The count digits of a zoned decimal's bytes into out; bits 4 to 7 of some byte of the result
// are set when one is no digit or has a zone other than zone, the byte at signAt (if below count)
// keeping its own zone. Four bytes go together, the last four of four or more too.
std::uint32_t PlainZonedDigits(const std::uint8_t* bytes, std::size_t count, std::size_t signAt,
                               unsigned zone, char* out) {
  constexpr std::uint32_t kEveryByte = 0x01010101u;
  const unsigned signZone = signAt < count ? bytes[signAt] & 0xF0 : zone;
  std::uint32_t bad = 0;
  const auto four = [&](std::size_t at) {
    std::uint32_t b = 0;
    std::memcpy(&b, bytes + at, 4);
    std::uint32_t zones = zone * kEveryByte;
    if (signAt - at < 4) {
      const std::size_t lane =
          std::endian::native == std::endian::little ? signAt - at : 3 - (signAt - at);
      zones ^= (signZone ^ zone) << (8 * lane);
    }
    const std::uint32_t digits = b & 0x0F * kEveryByte;
    bad |= (digits + 6 * kEveryByte) | ((b & 0xF0 * kEveryByte) ^ zones);
    const std::uint32_t text = digits | '0' * kEveryByte;
    std::memcpy(out + at, &text, 4);
  };
  if (count >= 4) {
    for (std::size_t at = 0; at + 4 < count; at += 4) four(at);
    four(count - 4);
    return bad;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned b = bytes[i];
    bad |= ((b & 0xF) + 6) | ((b & 0xF0) ^ (i == signAt ? signZone : zone));
    out[i] = static_cast<char>('0' + (b & 0xF));
  }
  return bad;
}

// The sign of an EBCDIC sign half-byte into sign: C positive, D negative, F unsigned; false for
// any other. Looked up rather than branched on, as signs vary at random.
bool SignOfHalfByte(unsigned half, DecimalSign& sign) {
  constexpr auto kSigns = [] {
    std::array<int, 16> signs{};
    signs.fill(-1);
    signs[0xC] = static_cast<int>(DecimalSign::Positive);
    signs[0xD] = static_cast<int>(DecimalSign::Negative);
    signs[0xF] = static_cast<int>(DecimalSign::Unsigned);
    return signs;
  }();
  const int found = kSigns[half];
  if (found < 0) return false;
  sign = static_cast<DecimalSign>(found);
  return true;
}

// Two digits a byte, the last half-byte the sign: C positive, D negative, F unsigned.
class PackedDecimalCodec final : public DecimalCodec {
 public:
  using DecimalCodec::DecimalCodec;

  [[nodiscard]] int Digits(std::uint16_t length) const override { return 2 * length - 1; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    return DecodeDecimal(*this, source, length, scratch);
  }

  [[nodiscard]] std::string CobolClauses(std::uint16_t length) const override {
    return "PIC " + std::string(IsSigned() ? "S" : "") + CobolDigits(Digits(length), Scale()) +
           " COMP-3";
  }

  [[nodiscard]] bool LoadDigits(const std::uint8_t* source, std::uint16_t length, char* digits,
                                DecimalSign& sign) const override {
    if (length == 0) return true;
    const std::uint16_t last = length - 1;
    bool bad = false;
    for (std::size_t i = 0; i < last; ++i) {
      const std::array<char, 2>& pair = kDigitPairs[source[i]];
      bad |= pair[0] == 0;
      std::memcpy(digits + 2 * i, pair.data(), 2);
    }
    if (bad) return false;
    digits += 2 * std::size_t{last};
    const unsigned high = source[last] >> 4;
    const unsigned low = source[last] & 0xF;
    if (high > 9) return false;
    *digits = static_cast<char>('0' + high);
    if (!IsSigned()) return low == 0xF;
    return SignOfHalfByte(low, sign);
  }

  void Store(DecimalNumber number, std::uint16_t length, std::uint8_t* dest) const override {
    unsigned sign = 0xF;
    if (IsSigned() && number.sign == DecimalSign::Positive) sign = 0xC;
    if (IsSigned() && number.sign == DecimalSign::Negative) sign = 0xD;
    DecimalUnits u = number.units;
    dest[length - 1] = static_cast<std::uint8_t>((u % 10) << 4 | sign);
    u /= 10;
    for (std::size_t i = length - 1; i-- > 0;) {
      const auto low = static_cast<unsigned>(u % 10);
      u /= 10;
      dest[i] = static_cast<std::uint8_t>((u % 10) << 4 | low);
      u /= 10;
    }
  }
};

// One digit a byte: '0' to '9' in ASCII or EBCDIC. A sign in a digit's zone is 0x70 for a
// negative ASCII digit and C, D or F in EBCDIC; a sign byte is '+' or '-'.
class ZonedDecimalCodec final : public DecimalCodec {
 public:
  using DecimalCodec::DecimalCodec;

  [[nodiscard]] int Digits(std::uint16_t length) const override {
    return SeparateSign() ? length - 1 : length;
  }

  [[nodiscard]] bool InEbcdic() const override { return Params().page != CodePage::Ascii; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    return DecodeDecimal(*this, source, length, scratch);
  }

  [[nodiscard]] std::string CobolClauses(std::uint16_t length) const override {
    const TypeParams& p = Params();
    std::string text =
        "PIC " + std::string(IsSigned() ? "S" : "") + CobolDigits(Digits(length), Scale());
    if (p.isSigned && p.sign != SignPlace::TrailingZone) {
      text += p.sign == SignPlace::LeadingZone   ? " SIGN LEADING"
              : p.sign == SignPlace::LeadingByte ? " SIGN LEADING SEPARATE"
                                                 : " SIGN TRAILING SEPARATE";
    }
    return text;
  }

  [[nodiscard]] bool LoadDigits(const std::uint8_t* source, std::uint16_t length, char* out,
                                DecimalSign& sign) const override {
    const std::uint8_t* digits = source;
    const std::uint16_t count = static_cast<std::uint16_t>(Digits(length));
    if (SeparateSign()) {
      const bool leading = Params().sign == SignPlace::LeadingByte;
      const std::uint8_t signByte = leading ? source[0] : source[length - 1];
      if (signByte == MinusByte()) {
        sign = DecimalSign::Negative;
      } else if (signByte != PlusByte()) {
        return false;
      }
      if (leading) ++digits;
    }
    const std::uint16_t zoned = IsSigned() && !SeparateSign()
                                    ? (Params().sign == SignPlace::LeadingZone ? 0 : count - 1)
                                    : count;
    // Read once: the digits written to out could otherwise be this codec's own bytes.
    const bool ebcdic = Ebcdic();
    const unsigned digitZone = DigitZone();
    if (PlainZonedDigits(digits, count, zoned, digitZone, out) & 0xF0F0F0F0u) return false;
    if (zoned >= count) return true;
    const unsigned zone = digits[zoned] & 0xF0;
    if (!ebcdic) {
      if (zone == 0x70) sign = DecimalSign::Negative;
      return zone == 0x70 || zone == digitZone;
    }
    return SignOfHalfByte(zone >> 4, sign);
  }

  void Store(DecimalNumber number, std::uint16_t length, std::uint8_t* dest) const override {
    std::uint8_t* digits = dest;
    const std::uint16_t count = static_cast<std::uint16_t>(Digits(length));
    if (SeparateSign()) {
      const bool leading = Params().sign == SignPlace::LeadingByte;
      const std::uint8_t sign = number.sign == DecimalSign::Negative ? MinusByte() : PlusByte();
      (leading ? dest[0] : dest[length - 1]) = sign;
      if (leading) ++digits;
    }
    DecimalUnits u = number.units;
    for (std::size_t i = count; i-- > 0;) {
      digits[i] = static_cast<std::uint8_t>(DigitZone() | static_cast<unsigned>(u % 10));
      u /= 10;
    }
    if (!IsSigned() || SeparateSign() || count == 0) return;
    std::uint8_t& zoned = Params().sign == SignPlace::LeadingZone ? digits[0] : digits[count - 1];
    const unsigned digit = zoned & 0xF;
    if (number.sign == DecimalSign::Negative) {
      zoned = static_cast<std::uint8_t>((Ebcdic() ? 0xD0 : 0x70) | digit);
    } else if (Ebcdic() && number.sign == DecimalSign::Positive) {
      zoned = static_cast<std::uint8_t>(0xC0 | digit);
    }
  }

 private:
  [[nodiscard]] bool SeparateSign() const {
    return IsSigned() &&
           (Params().sign == SignPlace::TrailingByte || Params().sign == SignPlace::LeadingByte);
  }
  [[nodiscard]] bool Ebcdic() const { return Params().page != CodePage::Ascii; }
  [[nodiscard]] unsigned DigitZone() const { return Ebcdic() ? 0xF0 : 0x30; }
  [[nodiscard]] std::uint8_t PlusByte() const { return Ebcdic() ? 0x4E : '+'; }
  [[nodiscard]] std::uint8_t MinusByte() const { return Ebcdic() ? 0x60 : '-'; }
};

}  // namespace

std::size_t DecimalCodec::DecodeRoom(std::uint16_t length) const {
  return std::max<std::size_t>(kDecimalTextRoom, 1 + 2 * std::size_t{length});
}

std::optional<DecimalReading> DecimalCodec::Read(std::string_view text,
                                                 std::uint16_t length) const {
  return ReadDecimal(text, Scale(), Digits(length));
}

DecimalNumber DecimalCodec::Stored(DecimalReading reading) const {
  DecimalNumber n = reading.number;
  if (!IsSigned()) n.sign = DecimalSign::Positive;
  return n;
}

void DecimalCodec::Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const {
  if (IsMarkedHex(text, length)) return StoreMarkedHex(text, length, dest);
  const auto reading = Read(text, length);
  if (!reading) Refuse(text);
  Store(Stored(*reading), length, dest);
}

bool DecimalCodec::IsValue(std::string_view text, std::uint16_t length) const {
  if (IsMarkedHex(text, length)) return text.size() > 1;
  const auto reading = Read(text, length);
  return reading && !reading->rounded && !reading->overflow &&
         (IsSigned() || reading->number.sign != DecimalSign::Negative);
}

bool DecimalCodec::PrefixAllowed(std::string_view text, std::uint16_t length) const {
  return IsMarkedHex(text, length) || IsDecimalPrefix(text, Scale(), Digits(length), IsSigned());
}

bool DecimalCodec::KeepEdit(std::string& text, std::uint16_t length) const {
  return KeepTypedPrefix(text, length);
}

bool DecimalCodec::Fit(std::string& text, std::uint16_t length, bool store) const {
  if (IsMarkedHex(text, length)) return false;
  if (IsMarkedHex(text, static_cast<std::uint16_t>(text.size()))) {
    if (store) text.resize(1 + 2 * std::size_t{length});
    return true;
  }
  const auto reading = Read(text, length);
  if (!reading) Refuse(text);
  const bool fits = !reading->rounded && !reading->overflow &&
                    (IsSigned() || reading->number.sign != DecimalSign::Negative);
  if (!fits && store) {
    char buf[kDecimalTextRoom];
    text = FormatDecimal(Stored(*reading), Scale(), buf);
  }
  return !fits;
}

std::optional<IntegerValue> DecimalCodec::IntegerOf(std::string_view text) const {
  const auto whole = ReadDecimal(text, 0, 38);
  if (!whole || whole->overflow || whole->number.units > ~std::uint64_t{0}) return std::nullopt;
  return IntegerValue{whole->number.sign == DecimalSign::Negative && whole->number.units != 0,
                      static_cast<std::uint64_t>(whole->number.units)};
}

bool DecimalCodec::ReplacesLoneZero(char key) const {
  return IsDigit(key) || key == '-' || key == '.';
}

bool DecimalCodec::ReadValueText(std::string& text) const {
  if (IsMarkedHex(text, static_cast<std::uint16_t>(text.size()))) return true;
  // Digits past any field's stay for Fit to find.
  const auto reading = ReadDecimal(text, Scale(), 38);
  if (!reading) return false;
  if (!reading->rounded && !reading->overflow) {
    char buf[kDecimalTextRoom + 8];
    text = FormatDecimal(reading->number, Scale(), buf);
  }
  return true;
}

CellNumber DecimalCodec::NumberOf(std::string_view text, std::uint16_t) const {
  CellNumber n;
  // Digits beyond any field's are no value of one; so is a marked hex text.
  const auto reading = ReadDecimal(text, Scale(), 38);
  if (!reading || reading->overflow) return n;
  n.rank = KeyRank::Number;
  const bool negative = reading->number.sign == DecimalSign::Negative;
  n.units = negative ? -static_cast<SignedDecimalUnits>(reading->number.units)
                     : static_cast<SignedDecimalUnits>(reading->number.units);
  // Values beyond 64 bits of units order among themselves by their texts' value only as far as
  // the key goes: fields of more than 18 digits rarely hold them.
  constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
  constexpr SignedDecimalUnits kLow = -static_cast<SignedDecimalUnits>(kSignBit);
  constexpr SignedDecimalUnits kHigh = static_cast<SignedDecimalUnits>(kSignBit) - 1;
  const SignedDecimalUnits clamped = n.units < kLow ? kLow : (n.units > kHigh ? kHigh : n.units);
  n.key = static_cast<std::uint64_t>(clamped) ^ kSignBit;
  return n;
}

std::string DecimalCodec::Limits(std::string_view, std::string_view, std::uint16_t length) const {
  const int scale = Scale();
  return std::to_string(Digits(length)) + " digits" +
         (scale > 0 ? ", " + std::to_string(scale) + " of them after the point" : "") +
         (scale < 0 ? ", in steps of 1" + std::string(static_cast<std::size_t>(-scale), '0') : "") +
         (IsSigned() ? "" : ", no sign");
}

std::string DecimalCodec::LettersSuffix() const {
  std::string text;
  if (params_.scale != 0) text += "." + std::to_string(params_.scale);
  if (!params_.isSigned) text += "u";
  if (BaseType(Type()) != FieldType::Zoned) return text;
  if (params_.isSigned) {
    constexpr const char* kPlaces[] = {"", "l", "ts", "ls"};
    text += kPlaces[static_cast<int>(params_.sign)];
  }
  if (params_.page != CodePage::Ascii) text += "e";
  return text;
}

std::optional<FieldType> DecimalCodec::TypeOfLettersSuffix(std::string_view suffix) const {
  const auto take = [&suffix](std::string_view word) {
    if (!suffix.starts_with(word)) return false;
    suffix.remove_prefix(word.size());
    return true;
  };
  int scale = 0;
  if (take(".")) {
    const auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), scale);
    if (ec != std::errc{} || scale < kMinScale || scale > kMaxScale) return std::nullopt;
    suffix.remove_prefix(static_cast<std::size_t>(end - suffix.data()));
  }
  FieldType type{};
  if (BaseType(Type()) == FieldType::Packed) {
    type = PackedType(scale, !take("u"));
  } else {
    bool isSigned = true;
    SignPlace sign = SignPlace::TrailingZone;
    if (take("u")) {
      isSigned = false;
    } else if (take("ls")) {
      sign = SignPlace::LeadingByte;
    } else if (take("ts")) {
      sign = SignPlace::TrailingByte;
    } else if (take("l")) {
      sign = SignPlace::LeadingZone;
    }
    const CodePage page = take("e") ? CodePage::Ibm037 : CodePage::Ascii;
    type = ZonedType(scale, isSigned, sign, page);
  }
  if (!suffix.empty()) return std::nullopt;
  return type;
}

const DecimalCodec* DecimalCodecOf(FieldType type) {
  const FieldType base = BaseType(type);
  if (base != FieldType::Packed && base != FieldType::Zoned) return nullptr;
  return static_cast<const DecimalCodec*>(CodecOf(type));
}

std::unique_ptr<FieldCodec> MakeDecimalCodec(FieldType type) {
  const TypeParams p = ParamsOf(type);
  if (BaseType(type) == FieldType::Packed) {
    return std::make_unique<PackedDecimalCodec>(
        FieldTypeRow{
            type, "Packed decimal", FieldKind::Decimal, p.isSigned, false, 1, 16, "0", false, 'p',
            "packed decimal (pN.S: S digits after the point; u after it: unsigned)", "decimal"},
        p);
  }
  const bool separate =
      p.isSigned && (p.sign == SignPlace::TrailingByte || p.sign == SignPlace::LeadingByte);
  return std::make_unique<ZonedDecimalCodec>(
      FieldTypeRow{type, "Zoned decimal", FieldKind::Decimal, p.isSigned, false,
                   static_cast<std::uint16_t>(separate ? 2 : 1),
                   static_cast<std::uint16_t>(separate ? 32 : 31), "0", false, 'z',
                   "zoned decimal (zN.S; then u unsigned, l sign leading, ls or ts a sign byte "
                   "leading or trailing; then e for EBCDIC)",
                   "decimal"},
      p);
}

}  // namespace recedit
