/*
 * Gives a number an unsigned 64-bit key that sorts as the value does, next to the value itself. A
 * field's bytes are first loaded in their byte order, then take the integer or the float path.
 */
#include "cell_number.h"

#include <bit>
#include <cmath>

namespace recedit {

namespace {
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
}  // namespace

CellNumber IntegerCellNumber(IntegerValue value, bool isSigned) {
  CellNumber n;
  n.rank = KeyRank::Number;
  n.integer = value;
  const std::uint64_t twos = value.negative ? 0 - value.magnitude : value.magnitude;
  // Turning the sign bit puts negatives first: -1 becomes 0x7FFFFFFFFFFFFFFF, just below 0 at
  // 0x8000000000000000.
  n.key = isSigned ? twos ^ kSignBit : twos;
  return n;
}

CellNumber FloatCellNumber(std::uint64_t bits, std::uint16_t length) {
  CellNumber n;
  n.real = length == 4
               ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
               : std::bit_cast<double>(bits);
  if (std::isnan(n.real)) {
    n.rank = KeyRank::NaN;
    return n;
  }
  n.rank = KeyRank::Number;
  const std::uint64_t u = std::bit_cast<std::uint64_t>(n.real == 0 ? 0.0 : n.real);
  // The bits of a negative float grow as its value falls, so all of them are turned; the others
  // only gain the top bit.
  n.key = (u & kSignBit) ? ~u : u | kSignBit;
  return n;
}

CellNumber BinaryCellNumber(const std::uint8_t* field, std::uint16_t length, BinaryNumber form) {
  if (form.isFloat) {
    return FloatCellNumber(LoadInteger(field, length, false, form.bigEndian).magnitude, length);
  }
  return IntegerCellNumber(LoadInteger(field, length, form.isSigned, form.bigEndian),
                           form.isSigned);
}

}  // namespace recedit
