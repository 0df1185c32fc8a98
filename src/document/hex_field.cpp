/*
 * Converts bytes to hex digits and back, with one lookup table behind both checking and reading.
 * StoreHex does no checking of its own, so text must pass IsHexText first.
 */
#include "hex_field.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace recedit {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Each byte's hex digit value, 16 for a byte that is none: a table, because random digits make
// the branches of a comparison mispredict.
constexpr auto kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(16);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['a' + i] = values['A' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return values;
}();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
unsigned DigitValue(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

}  // namespace

void FormatHex(const std::uint8_t* source, std::size_t length, char* dest) {
  for (std::size_t i = 0; i < length; ++i) {
    // The high half comes first: 0xA7 gives "A7". No terminator is written.
    dest[2 * i] = kDigits[source[i] >> 4];
    dest[2 * i + 1] = kDigits[source[i] & 0xF];
  }
}

bool IsHexText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return DigitValue(c) < 16; });
}

void StoreHex(std::string_view text, std::uint16_t length, std::uint8_t* dest) {
  // Must come first, since the loop ORs digits into the bytes.
  std::memset(dest, 0, length);
  const std::size_t digits = std::min<std::size_t>(text.size(), 2u * length);
  for (std::size_t i = 0; i < digits; ++i) {
    // Even positions fill the high half: "ABC" in 2 bytes gives AB C0.
    dest[i / 2] = static_cast<std::uint8_t>(dest[i / 2] | DigitValue(text[i]) << (i % 2 ? 0 : 4));
  }
}

void UpperHex(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace recedit
