/*
 * Re-encodes Latin-1 as UTF-8, copying only when a byte is 0x80 or above.
 */
#include "latin1_text.h"

#include <algorithm>

namespace recedit {

std::string_view Latin1AsUtf8(std::string_view bytes, std::string& scratch) {
  const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  if (std::none_of(bytes.begin(), bytes.end(), high)) return bytes;
  // Cleared before bytes is read, so bytes must not be a view of scratch.
  scratch.clear();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      scratch += c;
    } else {
      // 0xE9 becomes C3 A9.
      scratch += static_cast<char>(0xC0 | (b >> 6));
      scratch += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return scratch;
}

}  // namespace recedit
