#include "field_letters.h"

#include <charconv>

#include "field_codec.h"

namespace recedit {

std::optional<FieldDesc> ParseFieldLetters(std::string_view item) {
  if (item.size() < 2) return std::nullopt;
  const bool bigEndian = item.size() > 3 && item.substr(item.size() - 2) == "be";
  const std::string_view digits = item.substr(1, item.size() - 1 - (bigEndian ? 2 : 0));
  for (const FieldCodec* k : Codecs()) {
    if (item[0] != k->Letter() || k->BigEndian() != bigEndian) continue;
    unsigned length = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, ec] = std::from_chars(digits.data(), last, length);
    if (ec != std::errc{} || end != last || length == 0 || length > 65535 ||
        !k->LengthAllowed(static_cast<std::uint16_t>(length))) {
      return std::nullopt;
    }
    return FieldDesc{static_cast<std::uint16_t>(length), k->Type()};
  }
  return std::nullopt;
}

std::optional<std::string> FieldLettersOf(const FieldDesc& field) {
  const FieldCodec* k = CodecOf(field.Type);
  if (!k || field.Length == 0 || !k->LengthAllowed(field.Length)) return std::nullopt;
  return std::string(1, k->Letter()) + std::to_string(field.Length) + (k->BigEndian() ? "be" : "");
}

}  // namespace recedit
