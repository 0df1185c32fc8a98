#include "record_layout.h"

#include <algorithm>

#include "field_codec.h"

namespace recedit {

RecordLayout LayoutOf(std::span<const FieldDesc> descs) {
  RecordLayout layout;
  layout.fields.reserve(descs.size());
  for (const FieldDesc& d : descs) {
    layout.fields.push_back(
        {static_cast<std::size_t>(layout.recordSize), d.length, d.type, &CodecOrString(d)});
    if (d.format) layout.formats.push_back(d.format);
    layout.recordSize += d.length;
  }
  return layout;
}

std::uint16_t HeaderLengthValue(const HeaderItems& format, std::size_t fieldCount) {
  std::size_t value = 2;
  if (format.hasFieldTable) value += 2 + 4 * fieldCount;
  if (format.hasRecordCount) value += 2;
  return static_cast<std::uint16_t>(value);
}

std::size_t DecodeScratchSize(const RecordLayout& layout) {
  std::size_t room = kDecodeScratch;
  for (const RecordLayout::Field& f : layout.fields) {
    room = std::max(room, f.ScratchSize());
  }
  return room;
}

std::vector<std::size_t> FieldRoomsAt(const RecordLayout& layout) {
  std::vector<std::size_t> at{0};
  for (const RecordLayout::Field& f : layout.fields) at.push_back(at.back() + f.ScratchSize());
  return at;
}

}  // namespace recedit
