#include "record_layout.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "cell_rules.h"
#include "field_codec.h"

namespace recedit {

RecordLayout LayoutOf(std::span<const FieldDesc> descs) {
  RecordLayout layout;
  layout.fields.reserve(descs.size());
  for (const FieldDesc& d : descs) {
    layout.fields.push_back({static_cast<std::size_t>(layout.recordSize), d.Length, d.Type});
    layout.recordSize += d.Length;
  }
  return layout;
}

std::uint16_t HeaderLengthValue(const HeaderItems& format, std::size_t fieldCount) {
  std::size_t value = 2;
  if (format.HasFieldTable) value += 2 + 4 * fieldCount;
  if (format.HasRecordCount) value += 2;
  return static_cast<std::uint16_t>(value);
}

std::size_t DecodeScratchSize(FieldType type, std::uint16_t length) {
  const FieldTypeInfo* info = type == FieldType::Asciiz ? nullptr : FindFieldType(type);
  return info ? std::max(kDecodeScratch, DecodeRoom(*info, length)) : kDecodeScratch;
}

std::size_t DecodeScratchSize(const RecordLayout& layout) {
  std::size_t room = kDecodeScratch;
  for (const RecordLayout::Field& f : layout.fields) {
    room = std::max(room, DecodeScratchSize(f.type, f.length));
  }
  return room;
}

std::uint64_t UnsignedCellValue(std::string_view text) {
  // Plain decimal texts, nearly all of them, skip the general rules.
  if (const auto value = DecimalValue(text)) return *value;
  return ParseCellValue(text);
}

void EncodeField(std::string_view text, FieldType type, std::uint16_t length, std::uint8_t* dest) {
  if (type == FieldType::Unsigned) {
    std::uint64_t value = UnsignedCellValue(text);
    const std::size_t bytes = std::min<std::size_t>(length, 8);
    for (std::size_t i = 0; i < bytes; ++i) {
      dest[i] = static_cast<std::uint8_t>(value);
      value >>= 8;
    }
    if (length > bytes) std::memset(dest + bytes, 0, length - bytes);
    return;
  }
  if (type != FieldType::Asciiz) {
    if (const FieldTypeInfo* info = FindFieldType(type)) {
      return EncodeTypedField(*info, text, length, dest);
    }
  }
  const std::size_t n = std::min<std::size_t>(text.size(), length);
  if (n > 0) std::memcpy(dest, text.data(), n);
  if (length > n) std::memset(dest + n, 0, length - n);
}

std::string_view DecodeField(const std::uint8_t* source, FieldType type, std::uint16_t length,
                             char* scratch) {
  if (type == FieldType::Unsigned) {
    std::uint64_t value = 0;
    const std::size_t bytes = std::min<std::size_t>(length, 8);
    for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | source[i];
    const auto result = std::to_chars(scratch, scratch + kDecodeScratch, value);
    return {scratch, static_cast<std::size_t>(result.ptr - scratch)};
  }
  if (type != FieldType::Asciiz) {
    if (const FieldTypeInfo* info = FindFieldType(type)) {
      return DecodeTypedField(*info, source, length, scratch);
    }
  }
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(source, 0, length));
  const std::size_t n = zero ? static_cast<std::size_t>(zero - source) : length;
  return {reinterpret_cast<const char*>(source), n};
}

std::string_view DecodeStoredField(const std::uint8_t* source, FieldType type, std::uint16_t length,
                                   char* scratch) {
  const std::string_view text = DecodeField(source, type, length, scratch);
  if (type != FieldType::Asciiz || text.size() == length) return text;
  std::size_t end = length;
  while (end > text.size() && source[end - 1] == 0) --end;
  return {reinterpret_cast<const char*>(source), end};
}

}  // namespace recedit
