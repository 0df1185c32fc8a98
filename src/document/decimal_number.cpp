/*
 * Converts decimal texts to whole units at a field's scale and back, using digit texts and 128-bit
 * integers with no floating point. Reading gathers the digits, shifts them by exponent and scale,
 * then cuts them to the field's room, noting which end lost something. Formatting turns units into
 * digits and passes them to one shared layout routine, which keeps the sign even on zero. The
 * prefix check stands apart: it only counts digits in a text still being typed.
 */
#include "decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace recedit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits [first, last) at out; returns the end. A number's digits are few: a loop costs less
// than a call.
char* CopyShort(const char* first, const char* last, char* out) {
  while (first != last) *out++ = *first++;
  return out;
}

// The most decimal digits 128 bits hold.
constexpr std::size_t kUnitsDigitsRoom = 39;

// The digits of units, most significant first and at least one, into out; returns how many.
// Division of 128-bit numbers is a call of its own: only numbers beyond 64 bits take it, once
// for every 19 digits.
std::size_t PutDigits(DecimalUnits units, char* out) {
  if (units <= std::numeric_limits<std::uint64_t>::max()) {
    return static_cast<std::size_t>(
        std::to_chars(out, out + kUnitsDigitsRoom, static_cast<std::uint64_t>(units)).ptr - out);
  }
  // 10^19 is the largest power of ten that fits 64 bits, so each step takes off as many digits as
  // a 64-bit remainder can hold.
  constexpr std::uint64_t kLowUnits = 10'000'000'000'000'000'000u;
  constexpr std::size_t kLowDigits = 19;
  const std::size_t n = PutDigits(units / kLowUnits, out);
  auto low = static_cast<std::uint64_t>(units % kLowUnits);
  // Fills all 19 places from the right, so zeros inside the number stay: 10^20 splits into 10 and
  // 0 and gives "10" followed by 19 zeros.
  for (char* at = out + n + kLowDigits; at > out + n; low /= 10) {
    *--at = static_cast<char>('0' + low % 10);
  }
  return n + kLowDigits;
}

}  // namespace

// An n of zero or less gives 1; above 38 the product would wrap.
DecimalUnits PowerOfTen(int n) {
  DecimalUnits p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// "1.5e3" at scale 2 gives mantissa 15 and shift 3 - 1 + 2 = 4, so 150000 units. "-1.25" at scale
// 1 gives 125 and shift -1, so 12 units, negative and rounded.
std::optional<DecimalReading> ReadDecimal(std::string_view text, int scale, int digits) {
  DecimalReading r;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    r.number.sign = text[i] == '-' ? DecimalSign::Negative : DecimalSign::Unsigned;
    ++i;
  }
  // The digits without leading zeros, and how many stood after the point.
  std::string mantissa;
  long long fraction = 0;
  bool point = false;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      // Zeros skipped here still count as fraction digits below: "0.05" leaves mantissa "5" with
      // fraction 2. A zero of any length leaves the mantissa empty.
      if (!mantissa.empty() || c != '0') mantissa.push_back(c);
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // The cap keeps a long exponent from overflowing; at that size the value is far outside any
      // field anyway.
      exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 100000);
    }
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // value = mantissa × 10^(exponent - fraction); units = value × 10^scale.
  const long long shift = exponent - fraction + scale;
  std::string kept = mantissa;
  if (shift >= 0) {
    // At most 31 digits survive the cut below, so 200 zeros give the same low digits and overflow
    // mark as more would, without a huge string.
    if (!kept.empty()) kept.append(static_cast<std::size_t>(std::min<long long>(shift, 200)), '0');
  } else {
    const auto drop = static_cast<std::size_t>(std::min<long long>(-shift, 100000));
    const std::size_t cut = std::min(drop, kept.size());
    // Only nonzero digits count as a loss: "1.50" at scale 1 is not rounded, "1.55" is.
    r.rounded = kept.find_first_not_of('0', kept.size() - cut) != std::string::npos;
    kept.resize(kept.size() - cut);
  }
  // 31 digits at most keep the units well inside 128 bits in the loop below.
  const auto room = static_cast<std::size_t>(std::clamp(digits, 0, kMaxDecimalDigits));
  if (kept.size() > room) {
    r.overflow = kept.find_first_not_of('0') < kept.size() - room;
    kept.erase(0, kept.size() - room);
  }
  for (const char c : kept) r.number.units = r.number.units * 10 + static_cast<unsigned>(c - '0');
  return r;
}

std::string_view FormatDecimal(DecimalNumber number, int scale, char* buf) {
  char digits[kUnitsDigitsRoom];
  const std::size_t n = PutDigits(number.units, digits);
  return FormatDecimalDigits({digits, n}, number.sign, scale, buf);
}

// Digits "5" at scale 2 become "0.05", "12345" becomes "123.45", and "12" at scale -3 becomes
// "12000". The result is a view into buf, which must outlive it.
std::string_view FormatDecimalDigits(std::string_view digits, DecimalSign sign, int scale,
                                     char* buf) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  const bool zero = digits.empty();
  if (zero) digits = "0";
  const std::size_t n = digits.size();
  char* out = buf;
  if (sign == DecimalSign::Negative) *out++ = '-';
  if (sign == DecimalSign::Unsigned) *out++ = '+';
  if (scale <= 0) {
    out = std::copy_n(digits.data(), n, out);
    // A zero gets no trailing zeros, so it shows as "0" and not "000".
    if (!zero) out = std::fill_n(out, -scale, '0');
    return {buf, static_cast<std::size_t>(out - buf)};
  }
  const auto s = static_cast<std::size_t>(scale);
  const char* d = digits.data();
  if (n <= s) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, s - n, '0');
    return {buf, static_cast<std::size_t>(CopyShort(d, d + n, out) - buf)};
  }
  out = CopyShort(d, d + n - s, out);
  *out++ = '.';
  return {buf, static_cast<std::size_t>(CopyShort(d + n - s, d + n, out) - buf)};
}

bool IsDecimalPrefix(std::string_view text, int scale, int digits, bool isSigned) {
  std::size_t i = 0;
  if (isSigned && i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int whole = 0;
  int fraction = 0;
  bool point = false;
  bool leading = true;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point && scale > 0) {
      point = true;
    } else if (!IsDigit(c)) {
      return false;
    } else if (point) {
      ++fraction;
    } else if (!(leading && c == '0')) {
      leading = false;
      ++whole;
    }
  }
  // With 5 digits and scale 2, three digits may stand before the point; with 3 digits and scale
  // -2, five may, as the last two places are not stored.
  return fraction <= std::max(scale, 0) &&
         whole <= digits - std::max(scale, 0) + std::max(-scale, 0);
}

}  // namespace recedit
