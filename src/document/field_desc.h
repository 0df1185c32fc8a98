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
  // The types of legacy business records. Packed and zoned decimals and EBCDIC texts carry their
  // parameters in the bits above the code (TypeParams); a file's field table holds the code alone.
  Packed = 22,
  Zoned = 23,
  SpacedText = 24,
  Ebcdic = 25,
};
// The number a file's field table holds for type.
[[nodiscard]] constexpr std::uint16_t TypeCode(FieldType type) {
  return static_cast<std::uint16_t>(type);
}
inline constexpr std::size_t kMaxFieldCount = 65535;

// Where a zoned decimal keeps its sign: in the zone of its last or first digit, or in a byte of
// its own ('+' or '-') after or before the digits.
enum class SignPlace : std::uint8_t { TrailingZone, LeadingZone, TrailingByte, LeadingByte };
// The character set of zoned digits and EBCDIC texts.
enum class CodePage : std::uint8_t { Ascii, Ibm037, Ibm1047, Ibm500 };

// What a type's code does not say: the scale of a decimal (digits after the point; negative for
// a value in whole tens, hundreds, ...), whether it holds a sign, where, and its code page.
struct TypeParams {
  int scale = 0;
  bool isSigned = true;
  SignPlace sign = SignPlace::TrailingZone;
  CodePage page = CodePage::Ascii;
  bool operator==(const TypeParams&) const = default;
};
inline constexpr int kMinScale = -32;
inline constexpr int kMaxScale = 31;

// The code a file's field table holds: the type without its parameters.
[[nodiscard]] constexpr FieldType BaseType(FieldType type) {
  return static_cast<FieldType>(TypeCode(type) & 0x1F);
}
[[nodiscard]] constexpr TypeParams ParamsOf(FieldType type) {
  const unsigned code = TypeCode(type);
  const int scale = static_cast<int>(code >> 5 & 0x3F);
  return {scale >= 32 ? scale - 64 : scale, (code >> 11 & 1) == 0,
          static_cast<SignPlace>(code >> 12 & 3), static_cast<CodePage>(code >> 14 & 3)};
}
// The code a file's field table holds for type: its scale and sign have no room there.
[[nodiscard]] constexpr std::uint16_t StoredTypeCode(FieldType type) {
  const FieldType base = BaseType(type);
  const bool legacy = base == FieldType::Packed || base == FieldType::Zoned ||
                      base == FieldType::SpacedText || base == FieldType::Ebcdic;
  return TypeCode(legacy ? base : type);
}
// The codes of the legacy types, each with only the parameters it uses.
[[nodiscard]] FieldType PackedType(int scale, bool isSigned);
[[nodiscard]] FieldType ZonedType(int scale, bool isSigned, SignPlace sign, CodePage page);
[[nodiscard]] FieldType EbcdicTextType(CodePage page);
// The type base with params; params a type does not use are left at their defaults.
[[nodiscard]] constexpr FieldType WithParams(FieldType base, TypeParams p) {
  const unsigned scale = static_cast<unsigned>(p.scale & 0x3F);
  return static_cast<FieldType>(TypeCode(BaseType(base)) | scale << 5 |
                                (p.isSigned ? 0u : 1u) << 11 | static_cast<unsigned>(p.sign) << 12 |
                                static_cast<unsigned>(p.page) << 14);
}

class FormattedCodec;

// One field's descriptor: length and type as a record file's field table holds them, the
// column's name when a layout gave one (empty: unnamed), and the codec of its display format
// (null: the type's own texts), which a file's field table does not hold.
struct FieldDesc {
  std::uint16_t length = 32;
  FieldType type = FieldType::Asciiz;
  std::string name{};
  std::shared_ptr<const FormattedCodec> format{};
  // Formats compare by what they show, not by their codec's address.
  bool operator==(const FieldDesc& other) const;
};

// Same length and type, whatever the names.
[[nodiscard]] inline bool SameShape(const FieldDesc& a, const FieldDesc& b) {
  return a.length == b.length && a.type == b.type;
}
[[nodiscard]] bool SameShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b);
// Same shapes as a file's field table holds them: a legacy type's parameters aside.
[[nodiscard]] bool SameStoredShapes(const std::vector<FieldDesc>& a,
                                    const std::vector<FieldDesc>& b);

// The type's name ("ASCIIZ string", "Unsigned integer", ...), or empty for an unknown code.
[[nodiscard]] std::string TypeName(FieldType type);
// The text a new cell of the field holds: "0" for number fields, "" otherwise.
[[nodiscard]] const char* DefaultCellText(const FieldDesc& field);

}  // namespace recedit
