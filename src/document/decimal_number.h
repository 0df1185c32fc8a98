#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace recedit {

__extension__ typedef unsigned __int128 DecimalUnits;
__extension__ typedef __int128 SignedDecimalUnits;

// A packed or zoned decimal holds at most this many digits.
inline constexpr int kMaxDecimalDigits = 31;
// Room for the text of any decimal of at most kMaxDecimalDigits digits at any scale.
inline constexpr std::size_t kDecimalTextRoom = 2 + 2 + 64 + kMaxDecimalDigits;

// How a decimal field writes a positive value: in the field's own form, or (signed fields) in
// the form of an unsigned field, which its text marks with "+".
enum class DecimalSign : std::uint8_t { Positive, Negative, Unsigned };

// A value of a decimal field: units × 10^-scale, scale being the field's.
struct DecimalNumber {
  DecimalSign sign = DecimalSign::Positive;
  DecimalUnits units = 0;
  bool operator==(const DecimalNumber&) const = default;
};

// A text read at a field's scale and number of digits.
struct DecimalReading {
  DecimalNumber number;
  bool rounded = false;   // digits below the scale were dropped (towards zero)
  bool overflow = false;  // digits beyond the field's were dropped from the left
};

// An optional sign, digits with at most one ".", and an optional exponent ("1e+30", as float
// texts have); nullopt for any other text.
[[nodiscard]] std::optional<DecimalReading> ReadDecimal(std::string_view text, int scale,
                                                        int digits);
// The text of number at scale: exactly scale digits after the point, "-" before a negative and
// "+" before an unsigned form; writes into buf (kDecimalTextRoom).
[[nodiscard]] std::string_view FormatDecimal(DecimalNumber number, int scale, char* buf);
// The same for the number whose digits ('0' to '9', leading zeros allowed) are digits.
[[nodiscard]] std::string_view FormatDecimalDigits(std::string_view digits, DecimalSign sign,
                                                   int scale, char* buf);
// True when typing can still make text a value of a field of this many digits and scale: an
// optional sign (signed fields only), digits that fit and one "." with at most scale after it.
[[nodiscard]] bool IsDecimalPrefix(std::string_view text, int scale, int digits, bool isSigned);
// 10^n for n from 0 to 38.
[[nodiscard]] DecimalUnits PowerOfTen(int n);

}  // namespace recedit
