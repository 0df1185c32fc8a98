#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field_desc.h"
#include "sampled_records.h"

namespace recedit {

// What a guessed field holds, as a reader would name it.
enum class GuessedKind { Text, Integer, Float, Time, Decimal, Constant, Bytes };

struct GuessedField {
  std::size_t offset = 0;
  FieldDesc field;  // length, type and a name made from the kind and the offset
  GuessedKind kind = GuessedKind::Bytes;
  std::string why;  // one short phrase for a comment
};

// What each byte column of the sampled records looks like.
struct ColumnFacts {
  bool constant = false;
  std::uint8_t value = 0;  // the byte, when constant
  double bits = 0;         // collision entropy of the column's bytes
};
[[nodiscard]] std::vector<ColumnFacts> FactsOfColumns(const SampledRecords& records);

// Each rule looks at the field that would start at offset and says what it is, or nothing.
// Zero-terminated text (its zero bytes after it included) or space-padded text.
[[nodiscard]] std::optional<GuessedField> TextAt(const SampledRecords& records,
                                                 const std::vector<ColumnFacts>& columns,
                                                 std::size_t offset);
// Packed decimal: digits in both halves of each byte, a sign (C, D or F) in the last half.
[[nodiscard]] std::optional<GuessedField> PackedAt(const SampledRecords& records,
                                                   const std::vector<ColumnFacts>& columns,
                                                   std::size_t offset);
// Floats of 8 or 4 bytes whose values all have sane exponents.
[[nodiscard]] std::optional<GuessedField> FloatAt(const SampledRecords& records,
                                                  const std::vector<ColumnFacts>& columns,
                                                  std::size_t offset);
// Integers of 8, 4, 2 or 1 bytes in the byte order that makes them small and smooth, Unix times
// among them; a block whose bytes are all alike random is no integer.
[[nodiscard]] std::optional<GuessedField> IntegerAt(const SampledRecords& records,
                                                    const std::vector<ColumnFacts>& columns,
                                                    std::size_t offset);

}  // namespace recedit
