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
// is keyed by its decoded text.
class FieldSortKey {
 public:
  FieldSortKey(const FieldDesc& field, SortDirection direction);
  // The key of the field's bytes, the direction applied.
  [[nodiscard]] std::uint64_t Of(const std::uint8_t* field) const;
  // The order of two fields with equal keys: below zero, zero or above zero as a comes first.
  [[nodiscard]] int CompareTies(const std::uint8_t* a, const std::uint8_t* b) const;
  // Equal keys are equal fields: CompareTies is always zero.
  [[nodiscard]] bool KeyOrdersAll() const { return keyOrdersAll_; }

 private:
  enum class Kind { Number, ZeroEnded, Bytes, DecodedNumber, DecodedText };
  [[nodiscard]] std::string_view Decoded(const std::uint8_t* field, std::string& scratch) const;
  ValueOrder order_;
  const FieldCodec* codec_;
  mutable std::string scratchA_;
  mutable std::string scratchB_;
  Kind kind_;
  std::uint16_t length_;
  bool descending_;
  bool keyOrdersAll_;
};

// Sorts items, whose indices are records of rows (each recordSize bytes, the field at offset),
// by key, stably, then breaks the ties of equal keys by the field's bytes.
void SortByFieldKey(std::vector<KeyedIndex>& items, const FieldSortKey& key,
                    const std::uint8_t* rows, std::size_t recordSize, std::size_t offset);

}  // namespace recedit
