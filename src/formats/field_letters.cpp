#include "field_letters.h"

#include <charconv>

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
  };
  return letters;
}

std::optional<FieldDesc> ParseFieldLetters(std::string_view item) {
  if (item.size() < 2) return std::nullopt;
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
  for (const FieldLetter& k : FieldLetters()) {
    if (k.type == field.Type && field.Length > 0 && CodecOf(k.type)->LengthAllowed(field.Length)) {
      return std::string(1, k.letter) + std::to_string(field.Length) + (k.bigEndian ? "be" : "");
    }
  }
  return std::nullopt;
}

}  // namespace recedit
