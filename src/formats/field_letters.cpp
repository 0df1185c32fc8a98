/*
 * Translates between a field and its short spelling by asking the codecs for their letter and
 * suffix. Both directions apply the same LengthAllowed test, so a length the codec refuses is
 * neither read nor written.
 */
#include "field_letters.h"

#include <charconv>

#include "field_codec.h"

namespace recedit {

std::optional<FieldDesc> ParseFieldLetters(std::string_view item) {
  if (item.size() < 2) return std::nullopt;
  unsigned length = 0;
  const char* last = item.data() + item.size();
  const auto [end, ec] = std::from_chars(item.data() + 1, last, length);
  // The length must fit the 16 bits it is stored in: "s70000" is refused here rather than wrapped
  // by the cast below.
  if (ec != std::errc{} || end == item.data() + 1 || length == 0 || length > 65535) {
    return std::nullopt;
  }
  const std::string_view suffix(end, static_cast<std::size_t>(last - end));
  for (const FieldCodec* k : Codecs()) {
    if (item[0] != k->Letter()) continue;
    const std::optional<FieldType> type = k->TypeOfLettersSuffix(suffix);
    // Another codec may share the letter with a different suffix, so the search goes on; a length
    // that is not allowed ends it.
    if (!type) continue;
    const FieldCodec* codec = CodecOf(*type);
    if (!codec || !codec->LengthAllowed(static_cast<std::uint16_t>(length))) return std::nullopt;
    return FieldDesc{static_cast<std::uint16_t>(length), *type};
  }
  return std::nullopt;
}

std::optional<std::string> FieldLettersOf(const FieldDesc& field) {
  const FieldCodec* k = CodecOf(field.type);
  if (!k || field.length == 0 || !k->LengthAllowed(field.length)) return std::nullopt;
  return std::string(1, k->Letter()) + std::to_string(field.length) + k->LettersSuffix();
}

}  // namespace recedit
