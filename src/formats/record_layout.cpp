/*
 * Turns field descriptors into byte offsets and a record size, and computes the sizes that follow
 * from a format or layout: the header-length item and the scratch for decoded texts.
 */
#include "record_layout.h"

#include <algorithm>

#include "bit_range.h"
#include "field_codec.h"

namespace recedit {

RecordLayout LayoutOf(std::span<const FieldDesc> descs) {
  RecordLayout layout;
  layout.fields.reserve(descs.size());
  layout.descs.assign(descs.begin(), descs.end());
  for (std::size_t j = 0; j < descs.size(); ++j) {
    const FieldDesc& d = descs[j];
    // The next bit range of a unit lies where the unit began.
    const bool shares = j > 0 && SharesUnit(descs[j - 1], d);
    // Lengths 4, 2, 2 and 1, where the third field shares the second's unit, give offsets 0, 4, 4
    // and 6 and a recordSize of 7.
    const std::size_t offset =
        shares ? layout.fields.back().offset : static_cast<std::size_t>(layout.recordSize);
    layout.fields.push_back({offset, d.length, d.type, &CodecOrString(d)});
    layout.sharedUnits = layout.sharedUnits || d.bits;
    if (!shares) layout.recordSize += d.length;
  }
  return layout;
}

std::uint16_t HeaderLengthValue(const HeaderItems& format, std::size_t fieldCount) {
  // Three fields with a table and a record count give 2 + 2 + 12 + 2 = 18.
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
  // Starts with 0, so the result has one entry more than the layout has fields.
  std::vector<std::size_t> at{0};
  for (const RecordLayout::Field& f : layout.fields) at.push_back(at.back() + f.ScratchSize());
  return at;
}

}  // namespace recedit
