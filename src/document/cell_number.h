#pragma once

#include <cstdint>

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
};

}  // namespace recedit
