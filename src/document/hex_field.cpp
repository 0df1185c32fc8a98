#include "hex_field.h"

#include <algorithm>
#include <cstring>

namespace recedit {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

}  // namespace

void FormatHex(const std::uint8_t* source, std::size_t length, char* dest) {
  for (std::size_t i = 0; i < length; ++i) {
    dest[2 * i] = kDigits[source[i] >> 4];
    dest[2 * i + 1] = kDigits[source[i] & 0xF];
  }
}

bool IsHexText(std::string_view text) {
  return text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

void StoreHex(std::string_view text, std::uint16_t length, std::uint8_t* dest) {
  std::memset(dest, 0, length);
  const std::size_t digits = std::min<std::size_t>(text.size(), 2u * length);
  for (std::size_t i = 0; i < digits; ++i) {
    dest[i / 2] = static_cast<std::uint8_t>(dest[i / 2] | DigitValue(text[i]) << (i % 2 ? 0 : 4));
  }
}

void UpperHex(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace recedit
