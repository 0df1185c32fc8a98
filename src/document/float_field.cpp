/*
 * Converts between the raw bits of a float and its cell text, and judges half-typed text. Numbers
 * go through to_chars and from_chars, while NaNs are spelled and read by hand so that their
 * payload bits survive. Both directions take their masks from LayoutOf, and ParseFloat handles the
 * sign itself. IsFloatPrefix checks the form of unfinished text and leaves finished numbers and
 * closed NaNs to ParseFloat.
 */
#include "float_field.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace recedit {

namespace {

struct Layout {
  std::uint64_t sign;
  std::uint64_t exponent;  // all exponent bits
  std::uint64_t quiet;     // the default quiet NaN without the sign
};

// Any size but 4 gets the 8-byte masks.
Layout LayoutOf(std::uint16_t size) {
  if (size == 4) return {0x80000000u, 0x7f800000u, 0x7fc00000u};
  return {0x8000000000000000u, 0x7ff0000000000000u, 0x7ff8000000000000u};
}

bool IsNan(std::uint64_t bits, const Layout& l) {
  // All exponent bits set with nothing below them is infinity: 0x7f800000 fails here, 0x7fc00000
  // passes. For size 4 the upper 32 bits must be clear, or they would count as payload.
  return (bits & l.exponent) == l.exponent && (bits & ~(l.sign | l.exponent)) != 0;
}

// Only text is folded, so word must be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// "nan" or "nan(0x<hex>)" without the sign: the bits of the NaN, or nullopt.
std::optional<std::uint64_t> ParseNan(std::string_view text, const Layout& l) {
  // The caller has matched "nan" already, so three characters can be nothing else.
  if (text.size() == 3) return l.quiet;
  if (!StartsWithNoCase(text, "nan(0x") || text.back() != ')') return std::nullopt;
  // Drops the six characters of "nan(0x" and the closing bracket: 15 characters of
  // "nan(0x7fc00001)" leave 8 digits.
  const std::string_view hex = text.substr(6, text.size() - 7);
  std::uint64_t bits = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
  if (hex.empty() || ec != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
  // The payload may use only bits below the sign, and must be a NaN: 0x7f800000 is refused, being
  // infinity.
  if ((bits & ~(l.sign - 1)) != 0 || !IsNan(bits, l)) return std::nullopt;
  return bits;
}

template <typename F, typename Bits>
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  F value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up the whole text, so "1.5x" is refused, as is a value out of F's range.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return std::bit_cast<Bits>(value);
}

template <typename F>
char* FormatNumber(F value, char* first, char* last) {
  return std::to_chars(first, last, value).ptr;
}

}  // namespace

std::string_view FormatFloat(std::uint64_t bits, std::uint16_t size, char* buf) {
  const Layout l = LayoutOf(size);
  char* p = buf;
  char* const last = buf + kFloatTextRoom;
  if (IsNan(bits, l)) {
    if (bits & l.sign) *p++ = '-';
    const std::uint64_t unsignedBits = bits & ~l.sign;
    for (const char c : std::string_view("nan")) *p++ = c;
    // Any other payload is written out, or reading the text back would give the default NaN
    // instead.
    if (unsignedBits != l.quiet) {
      for (const char c : std::string_view("(0x")) *p++ = c;
      p = std::to_chars(p, last, unsignedBits, 16).ptr;
      *p++ = ')';
    }
  } else if (size == 4) {
    p = FormatNumber(std::bit_cast<float>(static_cast<std::uint32_t>(bits)), p, last);
  } else {
    p = FormatNumber(std::bit_cast<double>(bits), p, last);
  }
  return {buf, static_cast<std::size_t>(p - buf)};
}

std::optional<std::uint64_t> ParseFloat(std::string_view text, std::uint16_t size) {
  const Layout l = LayoutOf(size);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars takes its own signs and NaN forms; only this function's are accepted.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  std::optional<std::uint64_t> bits;
  if (StartsWithNoCase(text, "nan")) {
    bits = ParseNan(text, l);
  } else if (size == 4) {
    bits = ParseNumber<float, std::uint32_t>(text);
  } else {
    bits = ParseNumber<double, std::uint64_t>(text);
  }
  if (!bits) return std::nullopt;
  // Setting the bit here keeps the sign of zero and NaN: "-0" in 4 bytes gives 0x80000000.
  return negative ? *bits | l.sign : *bits;
}

bool IsFloatPrefix(std::string_view text, std::uint16_t size) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string_view s = lower;
  const auto prefixOf = [&s](std::string_view word) {
    return s.size() <= word.size() && word.substr(0, s.size()) == s;
  };
  // Covers the empty text, a lone "-", and "inf" on its way to "infinity".
  if (prefixOf("infinity") || prefixOf("nan(0x")) return true;
  if (s.starts_with("nan(0x")) {
    std::string_view hex = s.substr(6);
    const bool closed = !hex.empty() && hex.back() == ')';
    if (closed) hex.remove_suffix(1);
    if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
    if (hex.size() > 2u * size) return false;
    // An open payload may still grow; once closed it must be a NaN of this size.
    return !closed || ParseFloat(text, size).has_value();
  }
  // Digits, one ".", then one exponent with its sign, each part in its place.
  bool digits = false, dot = false, exponent = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !dot && !exponent) {
      dot = true;
    } else if (c == 'e' && !exponent && digits) {
      exponent = true;
    } else if ((c == '+' || c == '-') && i > 0 && s[i - 1] == 'e') {
    } else {
      return false;
    }
  }
  // A complete number must be within the size's range.
  if (s.empty() || !(s.back() >= '0' && s.back() <= '9')) return true;
  return ParseFloat(text, size).has_value();
}

}  // namespace recedit
