#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"
#include "record_format.h"

namespace recedit {

// The most data rows a table can hold (grid rows are counted in an int).
inline constexpr std::uint64_t kMaxTableRecords = 2147483646;
// The most records the 16-bit record-count item can state.
inline constexpr std::uint64_t kMaxCountedRecords = 65535;

// Where each field lies in a record; RecordSize is the sum of the lengths (up to 65535 × 65535).
struct RecordLayout {
  struct Field {
    std::size_t offset;
    std::uint16_t length;
    FieldType type;
  };
  std::vector<Field> fields;
  std::uint64_t recordSize = 0;
};
[[nodiscard]] RecordLayout LayoutOf(std::span<const FieldDesc> descs);

// The header-length item's value: its own 2 bytes, the field table and the record count, mod 2^16.
[[nodiscard]] std::uint16_t HeaderLengthValue(const HeaderItems& format, std::size_t fieldCount);

// Little-endian 16-bit values as the header stores them.
[[nodiscard]] inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void StoreU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes the field's length bytes at dest as the type's codec encodes text. Throws EConvertError
// for a number or hex text that does not parse. An unknown type is written as a string.
void EncodeField(std::string_view text, FieldType type, std::uint16_t length, std::uint8_t* dest);

// Room a decoded integer or float field needs in the scratch of DecodeField.
inline constexpr std::size_t kDecodeScratch = 32;
// Room the scratch of DecodeField needs for a field of this type and length (hex needs more).
[[nodiscard]] std::size_t DecodeScratchSize(FieldType type, std::uint16_t length);
// Room for decoding any one field of the layout into the same scratch.
[[nodiscard]] std::size_t DecodeScratchSize(const RecordLayout& layout);
// The cell text of a field as the type's codec decodes it: for strings the bytes before the first
// zero byte (a view into source), for the other types a text written into scratch. An unknown
// type is read as a string.
[[nodiscard]] std::string_view DecodeField(const std::uint8_t* source, FieldType type,
                                           std::uint16_t length, char* scratch);
// What a cell stores for a field (CellRow): DecodeField's text, but a string field keeps its bytes
// after the first zero too, up to its last non-zero byte, so that a save writes it back as read.
[[nodiscard]] std::string_view DecodeStoredField(const std::uint8_t* source, FieldType type,
                                                 std::uint16_t length, char* scratch);

}  // namespace recedit
