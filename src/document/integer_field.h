#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace recedit {

// An integer of up to 64 bits with its sign kept apart, so that both 2^64 - 1 and -2^63 fit.
struct IntegerValue {
  bool negative = false;
  std::uint64_t magnitude = 0;
  bool operator==(const IntegerValue&) const = default;
};

// Room for the decimal text of any IntegerValue.
inline constexpr std::size_t kIntegerTextRoom = 21;

// The value of a field of length bytes (1 to 8), sign-extended when isSigned.
[[nodiscard]] IntegerValue LoadInteger(const std::uint8_t* source, std::uint16_t length,
                                       bool isSigned, bool bigEndian);
// Writes the value's low length bytes (two's complement).
void StoreInteger(IntegerValue value, std::uint16_t length, bool bigEndian, std::uint8_t* dest);
// Decimal, "-" before negatives; writes into buf (kIntegerTextRoom) and returns a view of it.
[[nodiscard]] std::string_view FormatInteger(IntegerValue value, char* buf);
// Decimal digits after one optional "-" or "+": nullopt for anything else or beyond 64 bits.
[[nodiscard]] std::optional<IntegerValue> ParseInteger(std::string_view text);
// True when a field of this length and signedness holds the value.
[[nodiscard]] bool IntegerFits(IntegerValue value, std::uint16_t length, bool isSigned);
// The value the field holds after its low length bytes are kept.
[[nodiscard]] IntegerValue CutInteger(IntegerValue value, std::uint16_t length, bool isSigned);
// The smallest (upper false) or largest value a field of this length and signedness holds.
[[nodiscard]] IntegerValue IntegerLimit(std::uint16_t length, bool isSigned, bool upper);
// True when typing can still make text a value of the field: an optional "-" (signed only), then
// digits whose value fits.
[[nodiscard]] bool IsIntegerPrefix(std::string_view text, std::uint16_t length, bool isSigned);

}  // namespace recedit
