#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"
#include "radix_sort.h"
#include "value_order.h"

namespace recedit {

class FieldCodec;

// The order of records by one field, read from the field's bytes as a compact 64-bit key: numbers
// as order-preserving integers (NaN last in either direction), strings and hex by their first 8
// bytes, with a tie-break on the rest. It orders as ValueOrder::SortCompare orders the texts the
// bytes decode to: a type whose bytes do not order as its text (decimals, padded or EBCDIC text)
// is keyed by its decoded text. A cell text (a row the user wrote) has a key too, so that texts
// and bytes sort together.
class FieldSortKey {
 public:
  // A column without a descriptor (null) orders its texts as strings; it has no bytes.
  FieldSortKey(const FieldDesc* field, SortDirection direction);
  // The key of the field's bytes, the direction applied.
  [[nodiscard]] std::uint64_t Of(const std::uint8_t* field) const;
  // The key of a cell text: Of the bytes the text was decoded from.
  [[nodiscard]] std::uint64_t OfText(std::string_view text) const;
  // The order of two fields with equal keys: below zero, zero or above zero as a comes first.
  [[nodiscard]] int CompareTies(const std::uint8_t* a, const std::uint8_t* b) const;
  // A field's bytes, or a cell text.
  struct Value {
    std::string_view data;
    bool text;
  };
  // The order of two values with equal keys, as CompareTies and ValueOrder::SortCompare order
  // them.
  [[nodiscard]] int CompareTied(Value a, Value b) const;
  // Equal keys of two fields' bytes are equal fields: CompareTies is always zero. Texts may
  // still differ.
  [[nodiscard]] bool KeyOrdersAll() const { return keyOrdersAll_; }

 private:
  enum class Kind { Number, ZeroEnded, Bytes, DecodedNumber, DecodedText };
  [[nodiscard]] std::string_view Decoded(const std::uint8_t* field, std::string& scratch) const;
  ValueOrder order_;
  const FieldCodec* codec_;
  mutable std::string scratchA_;
  mutable std::string scratchB_;
  Kind kind_;
  SortDirection direction_;
  std::uint16_t length_;
  bool descending_;
  bool keyOrdersAll_;
};

// Sorts items, whose indices are records of rows (each recordSize bytes, the field at offset),
// by key, stably, then breaks the ties of equal keys by the field's bytes.
void SortByFieldKey(std::vector<KeyedIndex>& items, const FieldSortKey& key,
                    const std::uint8_t* rows, std::size_t recordSize, std::size_t offset);

}  // namespace recedit
