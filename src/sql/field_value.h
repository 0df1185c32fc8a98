#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bit_range.h"
#include "record_layout.h"
#include "sqlite_api.h"

namespace recedit::sql {

// What SQL sees of a field: integers are INTEGER (an unsigned 8-byte value above 2^63 - 1 is
// TEXT, so that nothing wraps), floats REAL, strings TEXT in UTF-8 from Latin-1, hex a BLOB of
// its bytes, packed and zoned decimals TEXT in exact decimal.
class FieldValue {
 public:
  explicit FieldValue(const RecordLayout::Field& field);

  // The column's type in the table's declaration. A 4-byte float is declared apart, so that
  // its values print as the field's own texts (kSingleFloatType).
  [[nodiscard]] const char* DeclaredType() const;
  // Sets the result of ctx to the field's value in record.
  void Result(sqlite3_context* ctx, const std::uint8_t* record) const;

 private:
  enum class Kind { Integer, Float, Text, Blob, Decimal };
  RecordLayout::Field field_;
  Kind kind_;
  bool isSigned_ = false;
  const BitRangeCodec* bits_ = nullptr;
  bool bigEndian_ = false;
  // Decoding room; a column is read by one statement step at a time.
  std::unique_ptr<char[]> scratch_;
  mutable std::string text_;
};

inline constexpr const char* kSingleFloatType = "FLOAT";

}  // namespace recedit::sql
