#include "field_letters.h"

#include <charconv>

#include "code_page.h"
#include "field_codec.h"

namespace recedit {

std::span<const FieldLetter> FieldLetters() {
  static const FieldLetter letters[] = {
      {'s', false, FieldType::Asciiz, "zero-terminated string"},
      {'u', false, FieldType::Unsigned, "unsigned little-endian integer"},
      {'i', false, FieldType::Signed, "signed little-endian integer"},
      {'u', true, FieldType::UnsignedBE, "unsigned big-endian integer"},
      {'i', true, FieldType::SignedBE, "signed big-endian integer"},
      {'f', false, FieldType::Float, "little-endian floating point number"},
      {'f', true, FieldType::FloatBE, "big-endian floating point number"},
      {'x', false, FieldType::Hex, "bytes shown in hex"},
      {'p', false, FieldType::Packed,
       "packed decimal (pN.S: S digits after the point; u after it: unsigned)"},
      {'z', false, FieldType::Zoned,
       "zoned decimal (zN.S; then u unsigned, l sign leading, ls or ts a sign byte leading or "
       "trailing; then e for EBCDIC)"},
      {'a', false, FieldType::SpacedText, "space-padded text"},
      {'e', false, FieldType::Ebcdic, "EBCDIC text (eN/1047 and eN/500 other code pages)"},
  };
  return letters;
}

namespace {

// Reads a number from the front of text.
template <typename T>
bool TakeNumber(std::string_view& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// "p5.2", "z7.2lse", "e40/1047": the legacy types, whose letters carry their parameters.
std::optional<FieldDesc> ParseLegacyLetters(std::string_view item) {
  const char letter = item.front();
  std::string_view rest = item.substr(1);
  unsigned length = 0;
  if (!TakeNumber(rest, length) || length == 0 || length > 65535) return std::nullopt;
  int scale = 0;
  if ((letter == 'p' || letter == 'z') && TakeWord(rest, ".") &&
      (!TakeNumber(rest, scale) || scale < kMinScale || scale > kMaxScale)) {
    return std::nullopt;
  }
  FieldType type{};
  if (letter == 'p') {
    type = PackedType(scale, !TakeWord(rest, "u"));
  } else if (letter == 'z') {
    bool isSigned = true;
    SignPlace sign = SignPlace::TrailingZone;
    if (TakeWord(rest, "u")) {
      isSigned = false;
    } else if (TakeWord(rest, "ls")) {
      sign = SignPlace::LeadingByte;
    } else if (TakeWord(rest, "ts")) {
      sign = SignPlace::TrailingByte;
    } else if (TakeWord(rest, "l")) {
      sign = SignPlace::LeadingZone;
    }
    const CodePage page = TakeWord(rest, "e") ? CodePage::Ibm037 : CodePage::Ascii;
    type = ZonedType(scale, isSigned, sign, page);
  } else if (letter == 'a') {
    type = FieldType::SpacedText;
  } else {
    CodePage page = CodePage::Ibm037;
    if (TakeWord(rest, "/1047")) {
      page = CodePage::Ibm1047;
    } else if (TakeWord(rest, "/500")) {
      page = CodePage::Ibm500;
    } else {
      (void)TakeWord(rest, "/037");
    }
    type = EbcdicTextType(page);
  }
  const FieldCodec* codec = CodecOf(type);
  if (!rest.empty() || !codec || !codec->LengthAllowed(static_cast<std::uint16_t>(length))) {
    return std::nullopt;
  }
  return FieldDesc{static_cast<std::uint16_t>(length), type};
}

std::string LegacyLetters(const FieldDesc& field) {
  const TypeParams p = ParamsOf(field.Type);
  std::string text(1, "pzae"[TypeCode(BaseType(field.Type)) - TypeCode(FieldType::Packed)]);
  text += std::to_string(field.Length);
  const FieldType base = BaseType(field.Type);
  if (base == FieldType::Ebcdic) {
    if (p.page != CodePage::Ascii) text += std::string("/") + CodePageNumber(p.page);
    return text;
  }
  if (base == FieldType::SpacedText) return text;
  if (p.scale != 0) text += "." + std::to_string(p.scale);
  if (!p.isSigned) text += "u";
  if (base == FieldType::Zoned && p.isSigned) {
    constexpr const char* kPlaces[] = {"", "l", "ts", "ls"};
    text += kPlaces[static_cast<int>(p.sign)];
  }
  if (base == FieldType::Zoned && p.page != CodePage::Ascii) text += "e";
  return text;
}

bool IsLegacyType(FieldType type) {
  const FieldType base = BaseType(type);
  return base == FieldType::Packed || base == FieldType::Zoned || base == FieldType::SpacedText ||
         base == FieldType::Ebcdic;
}

}  // namespace

std::optional<FieldDesc> ParseFieldLetters(std::string_view item) {
  if (item.size() < 2) return std::nullopt;
  if (std::string_view("pzae").find(item.front()) != std::string_view::npos) {
    return ParseLegacyLetters(item);
  }
  const bool bigEndian = item.size() > 3 && item.substr(item.size() - 2) == "be";
  const std::string_view digits = item.substr(1, item.size() - 1 - (bigEndian ? 2 : 0));
  for (const FieldLetter& k : FieldLetters()) {
    if (item[0] != k.letter || k.bigEndian != bigEndian) continue;
    unsigned length = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, ec] = std::from_chars(digits.data(), last, length);
    if (ec != std::errc{} || end != last || length == 0 || length > 65535 ||
        !CodecOf(k.type)->LengthAllowed(static_cast<std::uint16_t>(length))) {
      return std::nullopt;
    }
    return FieldDesc{static_cast<std::uint16_t>(length), k.type};
  }
  return std::nullopt;
}

std::optional<std::string> FieldLettersOf(const FieldDesc& field) {
  if (IsLegacyType(field.Type)) {
    const FieldCodec* codec = CodecOf(field.Type);
    if (!codec || !codec->LengthAllowed(field.Length)) return std::nullopt;
    return LegacyLetters(field);
  }
  for (const FieldLetter& k : FieldLetters()) {
    if (k.type == field.Type && field.Length > 0 && CodecOf(k.type)->LengthAllowed(field.Length)) {
      return std::string(1, k.letter) + std::to_string(field.Length) + (k.bigEndian ? "be" : "");
    }
  }
  return std::nullopt;
}

}  // namespace recedit
