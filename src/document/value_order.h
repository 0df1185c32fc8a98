#pragma once

#include <cstdint>
#include <string_view>

#include "decimal_number.h"
#include "field_desc.h"
#include "integer_field.h"

namespace recedit {

// Where a cell text stands among its field's values: numbers by value, then NaN, then texts that
// are no number of the field (an empty cell of a number column, say).
enum class KeyRank : std::uint8_t { Number, NaN, NoNumber };

enum class SortDirection { Ascending, Descending };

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

// The order of one field's cell texts, the same for sorting, statistics and the command line:
// numbers by value with every NaN after them; strings by their bytes; hex by the bytes it stands
// for, so that missing bytes count as zeros.
class ValueOrder {
 public:
  // A column without a descriptor orders its texts as strings.
  explicit ValueOrder(const FieldDesc* field);

  [[nodiscard]] bool Numeric() const {
    return kind_ == Kind::Integer || kind_ == Kind::Float || kind_ == Kind::Decimal;
  }
  [[nodiscard]] bool Integer() const { return kind_ == Kind::Integer; }
  [[nodiscard]] bool Float() const { return kind_ == Kind::Float; }
  [[nodiscard]] bool Decimal() const { return kind_ == Kind::Decimal; }
  // Decimal fields: digits after the point.
  [[nodiscard]] int Scale() const { return scale_; }
  [[nodiscard]] bool Text() const { return kind_ == Kind::Text; }
  // Numeric fields only.
  [[nodiscard]] CellNumber NumberOf(std::string_view text) const;
  // NumberOfBytes reads the field's bytes: integers of 1 to 8 bytes, floats of 4 or 8.
  [[nodiscard]] bool ReadsBytes() const;
  // NumberOf the field's text, read from its bytes without the text (needs ReadsBytes).
  [[nodiscard]] CellNumber NumberOfBytes(const std::uint8_t* field) const;
  // Below zero, zero or above zero as a comes before, with or after b (ascending).
  [[nodiscard]] int Compare(std::string_view a, std::string_view b) const;
  // Texts compared by their bytes (hex padded), as texts that are no number are.
  [[nodiscard]] int CompareTexts(std::string_view a, std::string_view b) const;
  // The order of a sort: the direction turns Compare, except that NaN and texts that are no
  // number stay last.
  [[nodiscard]] int SortCompare(std::string_view a, std::string_view b,
                                SortDirection direction) const;

 private:
  enum class Kind { Text, Hex, Integer, Float, Decimal };
  [[nodiscard]] CellNumber IntegerNumber(IntegerValue value) const;
  [[nodiscard]] CellNumber FloatNumber(std::uint64_t bits) const;
  Kind kind_ = Kind::Text;
  bool signed_ = false;
  bool bigEndian_ = false;
  int scale_ = 0;
  std::uint16_t length_ = 0;
};

}  // namespace recedit
