#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "field_codec.h"
#include "field_desc.h"
#include "formatted_codec.h"
#include "record_format.h"

namespace recedit {

// The most data rows a table can hold (grid rows are counted in an int).
inline constexpr std::uint64_t kMaxTableRecords = 2147483646;
// The most records the 16-bit record-count item can state.
inline constexpr std::uint64_t kMaxCountedRecords = 65535;

// Room a decoded integer or float field needs in a decode scratch.
inline constexpr std::size_t kDecodeScratch = 32;

// Where each field lies in a record, with the codec it is read and written with; RecordSize is
// the sum of the lengths (up to 65535 × 65535), a storage unit of bit ranges counted once: its
// columns lie at one offset.
struct RecordLayout {
  struct Field {
    std::size_t offset;
    std::uint16_t length;
    FieldType type;
    // Never null: a code no type has is read and written as a string.
    const FieldCodec* codec;

    // The cell text of the field's bytes at source: for strings the bytes before the first zero
    // byte (a view into source), for the other types a text written into scratch.
    [[nodiscard]] std::string_view Decode(const std::uint8_t* source, char* scratch) const {
      return codec->Decode(source, length, scratch);
    }
    // What a cell stores for the field (CellRow): Decode's text, but a string field keeps its
    // bytes after the first zero too, up to its last non-zero byte, so that a save writes it
    // back as read.
    [[nodiscard]] std::string_view DecodeStored(const std::uint8_t* source, char* scratch) const {
      return codec->DecodeStored(source, length, scratch);
    }
    // Writes the field's bytes at dest. Throws ValueRefused for a text the type does not read.
    void Encode(std::string_view text, std::uint8_t* dest) const {
      codec->Encode(text, length, dest);
    }
    // Room the scratch of Decode needs.
    [[nodiscard]] std::size_t ScratchSize() const {
      return std::max(kDecodeScratch, codec->DecodeRoom(length));
    }
  };
  std::vector<Field> fields;
  std::uint64_t recordSize = 0;
  // The descriptors, which also keep the codecs of display formats and bit ranges that fields
  // point at.
  std::vector<FieldDesc> descs{};
  // Some fields are bit ranges that write only their bits into a unit they share.
  bool sharedUnits = false;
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

// Room for decoding any one field of the layout into the same scratch.
[[nodiscard]] std::size_t DecodeScratchSize(const RecordLayout& layout);
// Where each field's room starts in one scratch that holds the decoded texts of every field at
// once, and last the size of that scratch.
[[nodiscard]] std::vector<std::size_t> FieldRoomsAt(const RecordLayout& layout);

}  // namespace recedit
