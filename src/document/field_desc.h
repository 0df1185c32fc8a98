#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

class FormattedCodec;

// One field's descriptor: length and type as a record file's field table holds them, the
// column's name when a layout gave one (empty: unnamed), and the codec of its display format
// (null: the type's own texts), which a file's field table does not hold.
struct FieldDesc {
  std::uint16_t Length = 32;
  FieldType Type = FieldType::Asciiz;
  std::string Name{};
  std::shared_ptr<const FormattedCodec> Format{};
  // Formats compare by what they show, not by their codec's address.
  bool operator==(const FieldDesc& other) const;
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
