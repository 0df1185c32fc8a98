/*
 * Holds a constant table of field types and answers lookups and length questions from its rows.
 * Callers get a row from FieldTypes or FindFieldType and pass it to the length functions, which
 * treat floats apart because their two lengths form no range.
 */
#include "field_types.h"

#include <algorithm>
#include <array>

#include "field_desc.h"

namespace recedit {

namespace {

constexpr std::array kTypes = {
    FieldTypeInfo{FieldType::Asciiz, "ASCIIZ string", FieldKind::String, false, false, 0, 65534,
                  ""},
    FieldTypeInfo{FieldType::Unsigned, "Unsigned integer", FieldKind::Integer, false, false, 0, 8,
                  "0"},
    FieldTypeInfo{FieldType::Signed, "Signed integer", FieldKind::Integer, true, false, 1, 8, "0"},
    FieldTypeInfo{FieldType::UnsignedBE, "Unsigned integer (big-endian)", FieldKind::Integer, false,
                  true, 1, 8, "0"},
    FieldTypeInfo{FieldType::SignedBE, "Signed integer (big-endian)", FieldKind::Integer, true,
                  true, 1, 8, "0"},
    FieldTypeInfo{FieldType::Float, "Floating point", FieldKind::Float, true, false, 4, 8, "0"},
    FieldTypeInfo{FieldType::FloatBE, "Floating point (big-endian)", FieldKind::Float, true, true,
                  4, 8, "0"},
    FieldTypeInfo{FieldType::Hex, "Bytes (hex)", FieldKind::Bytes, false, false, 1, 65534, ""},
};

}  // namespace

std::span<const FieldTypeInfo> FieldTypes() { return kTypes; }

const FieldTypeInfo* FindFieldType(FieldType code) {
  const auto* it = std::find_if(kTypes.begin(), kTypes.end(),
                                [code](const FieldTypeInfo& t) { return t.code == code; });
  // The pointer refers to the static table, so it stays valid and is not the caller's to free.
  return it == kTypes.end() ? nullptr : &*it;
}

bool LengthAllowed(const FieldTypeInfo& type, std::uint16_t length) {
  // The row's 4 to 8 alone would let 5, 6 and 7 through.
  if (type.kind == FieldKind::Float) return length == 4 || length == 8;
  return length >= type.minLength && length <= type.maxLength;
}

std::uint16_t AllowedLength(const FieldTypeInfo& type, std::uint16_t length) {
  // Lengths 2 and 7 both give 4, and 20 gives 8. Other kinds are clamped: a signed integer of
  // length 0 becomes 1, one of 12 becomes 8.
  if (type.kind == FieldKind::Float) return length < 8 ? 4 : 8;
  return std::clamp(length, type.minLength, type.maxLength);
}

}  // namespace recedit
