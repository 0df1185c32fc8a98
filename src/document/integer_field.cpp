/*
 * Does the arithmetic of integer fields of up to eight bytes. Values travel as a sign and a
 * magnitude, and are turned into 64-bit two's complement only to be stored, cut or loaded. Loading
 * and cutting both end in FromBits, so they agree on how a field's top bit is read.
 */
#include "integer_field.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace recedit {

namespace {

std::uint64_t Bits(IntegerValue v) {
  // Unsigned subtraction wraps modulo 2^64, which gives the two's complement: -1 becomes all ones.
  return v.negative ? std::uint64_t{0} - v.magnitude : v.magnitude;
}

std::uint64_t LowMask(std::uint16_t length) {
  // Eight bytes are a case apart because shifting a 64-bit value by 64 is undefined.
  return length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
}

IntegerValue FromBits(std::uint64_t bits, std::uint16_t length, bool isSigned) {
  bits &= LowMask(length);
  const unsigned width = 8u * (length >= 8 ? 8u : length);
  // The width test keeps a zero length from shifting by a wrapped count.
  if (isSigned && width > 0 && (bits >> (width - 1)) & 1u) {
    // Two's complement of the sign-extended value.
    const std::uint64_t extended = bits | ~LowMask(length);
    // For the single byte 0xFE the extended value is 2^64 - 2, and negating it gives the magnitude
    // 2.
    return {true, std::uint64_t{0} - extended};
  }
  return {false, bits};
}

template <class Unsigned>
std::uint64_t LoadNative(const std::uint8_t* source) {
  Unsigned value;
  // Copied rather than read through a cast pointer, since a field may start at an unaligned
  // address.
  std::memcpy(&value, source, sizeof value);
  return value;
}

}  // namespace

IntegerValue LoadInteger(const std::uint8_t* source, std::uint16_t length, bool isSigned,
                         bool bigEndian) {
  std::uint64_t bits = 0;
  const std::uint16_t n = length > 8 ? 8 : length;
  if (!bigEndian && std::endian::native == std::endian::little) {
    // The common widths in one load each: every formatted cell of a file comes through here.
    switch (n) {
      case 1:
        return FromBits(source[0], n, isSigned);
      case 2:
        return FromBits(LoadNative<std::uint16_t>(source), n, isSigned);
      case 4:
        return FromBits(LoadNative<std::uint32_t>(source), n, isSigned);
      case 8:
        return FromBits(LoadNative<std::uint64_t>(source), n, isSigned);
      default:
        break;
    }
  }
  if (bigEndian) {
    // The most significant byte goes in first, so the two byte orders differ only in the direction
    // of the walk.
    for (std::uint16_t i = 0; i < n; ++i) bits = (bits << 8) | source[i];
  } else {
    for (std::uint16_t i = n; i-- > 0;) bits = (bits << 8) | source[i];
  }
  return FromBits(bits, n, isSigned);
}

void StoreInteger(IntegerValue value, std::uint16_t length, bool bigEndian, std::uint8_t* dest) {
  std::uint64_t bits = Bits(value);
  for (std::uint16_t i = 0; i < length; ++i) {
    // i counts from the least significant byte, and big-endian mirrors the position: 0x0102 in two
    // bytes puts 02 in dest[1] and 01 in dest[0].
    dest[bigEndian ? length - 1 - i : i] = i < 8 ? static_cast<std::uint8_t>(bits) : 0;
    bits = i < 8 ? bits >> 8 : 0;
  }
}

std::string_view FormatInteger(IntegerValue value, char* buf) {
  char* p = buf;
  if (value.negative && value.magnitude != 0) *p++ = '-';
  // The longest text is a sign and 20 digits, which just fills the buffer; no terminating zero is
  // written.
  const auto result = std::to_chars(p, buf + kIntegerTextRoom, value.magnitude);
  return {buf, static_cast<std::size_t>(result.ptr - buf)};
}

std::optional<IntegerValue> ParseInteger(std::string_view text) {
  IntegerValue value;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    value.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value.magnitude);
  // from_chars takes no sign for an unsigned number and stops at the first non-digit, so "--5" and
  // "12a" both fail, as does a value above 2^64 - 1.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // Zero has one form, so "-0" equals "0" and fits an unsigned field.
  if (value.magnitude == 0) value.negative = false;
  return value;
}

bool IntegerFits(IntegerValue value, std::uint16_t length, bool isSigned) {
  if (length == 0) return value.magnitude == 0;
  const unsigned width = 8u * (length >= 8 ? 8u : length);
  if (!isSigned) return !value.negative && value.magnitude <= LowMask(length);
  // One signed byte has a half of 128: -128 fits, and 127 is the largest positive value.
  const std::uint64_t half = std::uint64_t{1} << (width - 1);
  return value.negative ? value.magnitude <= half : value.magnitude < half;
}

IntegerValue CutInteger(IntegerValue value, std::uint16_t length, bool isSigned) {
  return FromBits(Bits(value), length, isSigned);
}

IntegerValue IntegerLimit(std::uint16_t length, bool isSigned, bool upper) {
  if (length == 0) return {};
  if (!isSigned) return {false, upper ? LowMask(length) : 0};
  const std::uint64_t half = std::uint64_t{1} << (8u * (length >= 8 ? 8u : length) - 1);
  return upper ? IntegerValue{false, half - 1} : IntegerValue{true, half};
}

bool IsIntegerPrefix(std::string_view text, std::uint16_t length, bool isSigned) {
  bool negative = false;
  if (isSigned && !text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Unlike ParseInteger, this accepts an empty text and a signed field's lone "-", and refuses a
  // leading "+".
  if (text.empty()) return true;
  IntegerValue value{negative, 0};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value.magnitude);
  return ec == std::errc{} && end == text.data() + text.size() &&
         IntegerFits(value, length, isSigned);
}

}  // namespace recedit
