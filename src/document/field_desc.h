#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recedit {

inline constexpr std::uint16_t ftAsciiz = 0;
inline constexpr std::uint16_t ftUnsigned = 2;
// This program's own codes: older readers of the format refuse them.
inline constexpr std::uint16_t ftSigned = 16;
inline constexpr std::uint16_t ftUnsignedBE = 17;
inline constexpr std::uint16_t ftSignedBE = 18;
inline constexpr std::uint16_t ftFloat = 19;
inline constexpr std::uint16_t ftFloatBE = 20;
inline constexpr std::uint16_t ftHex = 21;
inline constexpr std::size_t kMaxFieldCount = 65535;

// One field's descriptor: length and type as a record file's field table holds them, and the
// column's name when a layout gave one (empty: unnamed).
struct FieldDesc {
  std::uint16_t Length = 32;
  std::uint16_t Type = ftAsciiz;
  std::string Name{};
  bool operator==(const FieldDesc&) const = default;
};

// Same length and type, whatever the names.
[[nodiscard]] inline bool SameShape(const FieldDesc& a, const FieldDesc& b) {
  return a.Length == b.Length && a.Type == b.Type;
}
[[nodiscard]] bool SameShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b);

// The type's name ("ASCIIZ string", "Unsigned integer", ...), or empty for an unknown code.
[[nodiscard]] std::string TypeName(std::uint16_t type);
// The text a new cell of the field holds: "0" for number fields, "" otherwise.
[[nodiscard]] const char* DefaultCellText(const FieldDesc& field);

}  // namespace recedit
