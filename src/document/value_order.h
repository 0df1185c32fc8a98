#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cell_number.h"
#include "field_desc.h"

namespace recedit {

class FieldCodec;

enum class SortDirection { Ascending, Descending };

// The order of one field's cell texts, the same for sorting, statistics and the command line, as
// the field's codec states it: numbers by value with every NaN after them; other texts by their
// bytes, or (hex) by the bytes they stand for, so that missing bytes count as zeros.
class ValueOrder {
 public:
  // A column without a descriptor orders its texts as strings.
  explicit ValueOrder(const FieldDesc* field);

  [[nodiscard]] bool Numeric() const { return numeric_; }
  // Numbers that carry a real value (CellNumber::real), not an integer.
  [[nodiscard]] bool Float() const { return real_; }
  // Numbers that carry decimal units (CellNumber::units) at Scale() digits after the point.
  [[nodiscard]] bool Decimal() const { return scale_.has_value(); }
  [[nodiscard]] int Scale() const { return scale_.value_or(0); }
  // Numeric fields only.
  [[nodiscard]] CellNumber NumberOf(std::string_view text) const;
  // NumberOfBytes reads the field's bytes: integers of 1 to 8 bytes, floats of 4 or 8.
  [[nodiscard]] bool ReadsBytes() const { return binary_.has_value(); }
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
  const FieldCodec* codec_ = nullptr;
  bool numeric_ = false;
  bool real_ = false;
  bool padded_ = false;
  std::optional<int> scale_;
  std::optional<BinaryNumber> binary_;
  std::uint16_t length_ = 0;
};

}  // namespace recedit
