#pragma once

#include <cstdint>
#include <span>

#include "field_desc.h"

namespace recedit {

enum class FieldKind { String, Integer, Float, Bytes };

// What a field type code means; one row per type, in the order the type list shows them.
struct FieldTypeInfo {
  FieldType code;
  const char* name;
  FieldKind kind;
  bool isSigned;
  bool bigEndian;
  std::uint16_t minLength;
  std::uint16_t maxLength;
  const char* defaultText;
};

// Every known type, the two original ones first.
[[nodiscard]] std::span<const FieldTypeInfo> FieldTypes();
// The row of a code; null for an unknown code.
[[nodiscard]] const FieldTypeInfo* FindFieldType(FieldType code);
// True when a field of this type may have this length (floats: 4 or 8 only).
[[nodiscard]] bool LengthAllowed(const FieldTypeInfo& type, std::uint16_t length);
// The allowed length nearest to length from below (floats: 4 up to 7, 8 from there).
[[nodiscard]] std::uint16_t AllowedLength(const FieldTypeInfo& type, std::uint16_t length);

}  // namespace recedit
