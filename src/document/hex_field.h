#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace recedit {

// Two upper-case hex digits per byte, no separators.
void FormatHex(const std::uint8_t* source, std::size_t length, char* dest);
// True when text holds hex digits only (either case; the empty text too).
[[nodiscard]] bool IsHexText(std::string_view text);
// Writes the bytes of hex text into a field of length bytes: a last lone digit is its byte's
// high digit, digits beyond the field are dropped, missing bytes are zero. Needs IsHexText(text).
void StoreHex(std::string_view text, std::uint16_t length, std::uint8_t* dest);
// Upper-cases the letters a-f.
void UpperHex(std::string& text);

}  // namespace recedit
