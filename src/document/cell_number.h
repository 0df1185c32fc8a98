#pragma once

#include <cstdint>

#include "decimal_number.h"
#include "integer_field.h"

namespace recedit {

// Where a cell text stands among its field's values: numbers by value, then NaN, then texts that
// are no number of the field (an empty cell of a number column, say).
enum class KeyRank : std::uint8_t { Number, NaN, NoNumber };

// A number cell read once: key orders the numbers as unsigned 64-bit values (floats with -0 equal
// to 0), integer or real carries the value for sums.
struct CellNumber {
  KeyRank rank = KeyRank::NoNumber;
  std::uint64_t key = 0;
  IntegerValue integer{};  // integer fields
  double real = 0;         // float fields
  // Decimal fields: the value in units of the field's scale.
  SignedDecimalUnits units = 0;
};

// The bytes of a two's complement integer or an IEEE 754 float, which order as their values once
// the sign is turned.
struct BinaryNumber {
  bool isFloat;
  bool isSigned;
  bool bigEndian;
};

// The numbers of a binary field's value.
[[nodiscard]] CellNumber IntegerCellNumber(IntegerValue value, bool isSigned);
[[nodiscard]] CellNumber FloatCellNumber(std::uint64_t bits, std::uint16_t length);
// The number a binary field's bytes hold: an integer of 1 to 8 bytes, a float of 4 or 8.
[[nodiscard]] CellNumber BinaryCellNumber(const std::uint8_t* field, std::uint16_t length,
                                          BinaryNumber form);

}  // namespace recedit
