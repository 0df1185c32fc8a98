#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace recedit {

// Room for the text of any 4- or 8-byte float, NaN payloads included.
inline constexpr std::size_t kFloatTextRoom = 32;

// The IEEE 754 bits of a float of size 4 or 8 (the low 32 bits for size 4), in the cell text
// that reads back to the same bits: the shortest decimal that round-trips ("0.1", "-0", "1e+30",
// "inf", "-inf"); "nan" for the default quiet NaN, otherwise "nan(0x<bits without the sign>)",
// with "-" before a NaN whose sign bit is set.
[[nodiscard]] std::string_view FormatFloat(std::uint64_t bits, std::uint16_t size, char* buf);
// The bits of text for a float of size 4 or 8: decimal or scientific with one optional sign,
// "inf", "infinity" and the NaN forms above (letters in any case). Nullopt for anything else,
// for a value beyond the size's range, and for a NaN payload the size cannot hold.
[[nodiscard]] std::optional<std::uint64_t> ParseFloat(std::string_view text, std::uint16_t size);
// True when typing can still make text a float of this size.
[[nodiscard]] bool IsFloatPrefix(std::string_view text, std::uint16_t size);

}  // namespace recedit
