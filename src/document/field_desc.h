#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recedit {

// A field's type as a record file's field table codes it. A code read from a file that is none
// of these stays representable, so that readers can refuse it.
enum class FieldType : std::uint16_t {
  Asciiz = 0,
  Unsigned = 2,
  // This program's own codes: older readers of the format refuse them.
  Signed = 16,
  UnsignedBE = 17,
  SignedBE = 18,
  Float = 19,
  FloatBE = 20,
  Hex = 21,
};
// The number a file's field table holds for type.
[[nodiscard]] constexpr std::uint16_t TypeCode(FieldType type) {
  return static_cast<std::uint16_t>(type);
}
inline constexpr std::size_t kMaxFieldCount = 65535;

// One field's descriptor: length and type as a record file's field table holds them, and the
// column's name when a layout gave one (empty: unnamed).
struct FieldDesc {
  std::uint16_t Length = 32;
  FieldType Type = FieldType::Asciiz;
  std::string Name{};
  bool operator==(const FieldDesc&) const = default;
};

// Same length and type, whatever the names.
[[nodiscard]] inline bool SameShape(const FieldDesc& a, const FieldDesc& b) {
  return a.Length == b.Length && a.Type == b.Type;
}
[[nodiscard]] bool SameShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b);

// The type's name ("ASCIIZ string", "Unsigned integer", ...), or empty for an unknown code.
[[nodiscard]] std::string TypeName(FieldType type);
// The text a new cell of the field holds: "0" for number fields, "" otherwise.
[[nodiscard]] const char* DefaultCellText(const FieldDesc& field);

}  // namespace recedit
