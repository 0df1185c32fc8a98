/*
 * Copies text byte by byte, writing a control byte as two hex digits, high nibble first: 0x1b
 * becomes \x1B.
 */
#include "printable.h"

namespace recedit {

std::string Printable(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || (b >= 0x7f && b < 0xa0)) {
      shown += "\\x";
      shown += kDigits[b >> 4];
      shown += kDigits[b & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace recedit
