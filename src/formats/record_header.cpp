/*
 * Reads, checks and writes the items in front of a file's records, in the order ID, version,
 * header length, field table, record count. ReadRecordHeader fills a RecordHeader step by step: a
 * wrong ID or version is only noted and reading goes on, while a bad count, field, record size or
 * header length ends it with readable still false. EncodeRecordHeader writes the same order and
 * RecordCountOffset adds up the same sizes, so a change to an item must be made in all three.
 */
#include "record_header.h"

#include "field_codec.h"

namespace recedit {

void ReadRecordHeader(const std::function<void(void*, std::size_t, const std::string&)>& read,
                      const HeaderItems& format, const std::vector<FieldDesc>& fields,
                      std::size_t recordCount, RecordHeader& h, std::uint64_t leadingBytes) {
  h = RecordHeader{};
  const auto readU16 = [&](const char* item) {
    std::uint8_t bytes[2];
    read(bytes, 2, item);
    h.bytes += 2;
    return LoadU16(bytes);
  };
  if (!format.id.empty()) {
    h.id.assign(format.id.size(), '\0');
    read(h.id.data(), h.id.size(), "The ID item takes");
    h.bytes += h.id.size();
    if (h.id != format.id) h.problems.emplace_back("bad ID");
  }
  if (format.versionMajor != 0) {
    std::uint8_t version[2];
    read(version, 2, "The version item takes");
    h.bytes += 2;
    h.versionMajor = version[0];
    h.versionMinor = version[1];
    // The major number must match, while the file's minor number may be lower: a format of 2.1
    // takes 2.0 and 2.1 but not 2.2 or 1.1.
    if (version[0] != format.versionMajor || version[1] > format.versionMinor) {
      h.problems.emplace_back("bad Version");
    }
  }
  // Rebuilds the value HeaderLengthValue gives, from what the file holds: the ID and version bytes
  // stay out of it, and so do the leading bytes.
  std::size_t expected = 0;
  if (format.hasHeaderLength) {
    h.headerLength = readU16("The header length item takes");
    expected = 2;
  }
  std::vector<FieldDesc> fileFields;
  std::size_t fieldCount = fields.size();
  if (format.hasFieldTable) {
    fieldCount = readU16("The fields count item takes");
    expected += 2;
    h.entries.emplace();
    if (fieldCount == 0) {
      h.problems.emplace_back("bad Fields Count");
      return;
    }
    std::vector<std::uint8_t> raw(4 * fieldCount);
    read(raw.data(), raw.size(),
         "The field table says " + std::to_string(fieldCount) + " fields, which take");
    h.bytes += raw.size();
    expected += raw.size();
    fileFields.resize(fieldCount);
    for (std::size_t i = 0; i < fieldCount; ++i) {
      // Each entry is 4 bytes, length then type code, so entry 2 has its length at raw[8] and its
      // type at raw[10].
      fileFields[i] = {LoadU16(&raw[4 * i]), FieldType{LoadU16(&raw[4 * i + 2])}};
    }
    h.entries = fileFields;
  }
  std::size_t records = recordCount;
  if (format.hasRecordCount) {
    h.countItem = readU16("The records count item takes");
    records = *h.countItem;
    expected += 2;
    if (records == 0) {
      h.problems.emplace_back("bad Records Count");
      return;
    }
  }

  // A count of 0 has returned before this; problems found from here on leave sized true.
  h.sized = true;
  h.fieldCount = fieldCount;
  h.recordCount = records;

  for (const FieldDesc& d : fileFields) {
    const FieldCodec* codec = CodecOf(d.type);
    // A type's parameters are not the file's to give.
    if (!codec || StoredTypeCode(d.type) != TypeCode(d.type)) {
      h.problems.emplace_back("bad Field Type");
      return;
    }
    if (!codec->LengthReadable(d.length)) {
      h.problems.emplace_back("bad Field Length");
      return;
    }
  }
  // The field table holds no scale or sign: fields of the same shape otherwise give them.
  if (format.hasFieldTable && SameStoredShapes(fileFields, fields)) {
    for (std::size_t i = 0; i < fileFields.size(); ++i) fileFields[i].type = fields[i].type;
    // entries takes the types with their scale and sign, but not the display formats, which go
    // only into fields and layout below.
    h.entries = fileFields;
  }
  std::vector<FieldDesc> current = fields;
  current.resize(fieldCount);
  // A field table holds no display formats: a layout of the same fields gives them.
  if (format.hasFieldTable && SameShapes(fileFields, fields)) {
    for (std::size_t i = 0; i < fieldCount; ++i) fileFields[i].format = fields[i].format;
  }
  RecordLayout layout = LayoutOf(format.hasFieldTable ? fileFields : current);
  // Records of no bytes cannot be counted: the file could never be read to its end.
  if (layout.recordSize == 0) {
    h.problems.emplace_back("bad Record Size");
    return;
  }
  if (format.hasFieldTable) h.fields = std::move(fileFields);

  // Compared mod 2^16, as the item is stored: 16383 fields without a record count make 65536,
  // which is stored as 0.
  if (format.hasHeaderLength && static_cast<std::uint16_t>(expected) != *h.headerLength) {
    h.problems.emplace_back("bad Header Length");
    return;
  }
  if (!format.hasFieldTable && leadingBytes > 0) {
    h.leading.assign(leadingBytes, '\0');
    read(h.leading.data(), h.leading.size(), "The layout's header takes");
    h.bytes += leadingBytes;
  }
  h.layout = std::move(layout);
  h.readable = true;
}

std::string EncodeRecordHeader(const HeaderItems& format, const std::vector<FieldDesc>& fields,
                               std::uint64_t recordCount) {
  std::string bytes = format.id;
  const auto writeU16 = [&](std::uint16_t value) {
    std::uint8_t two[2];
    StoreU16(two, value);
    bytes.append(reinterpret_cast<const char*>(two), 2);
  };
  if (format.versionMajor != 0) {
    bytes.push_back(static_cast<char>(format.versionMajor));
    bytes.push_back(static_cast<char>(format.versionMinor));
  }
  if (format.hasHeaderLength) writeU16(HeaderLengthValue(format, fields.size()));
  if (format.hasFieldTable) {
    writeU16(static_cast<std::uint16_t>(fields.size()));
    for (const FieldDesc& d : fields) {
      writeU16(d.length);
      writeU16(StoredTypeCode(d.type));
    }
  }
  if (format.hasRecordCount) writeU16(static_cast<std::uint16_t>(recordCount));
  return bytes;
}

// The count is the last item, so its offset is the sum of the others: a 4-byte ID, a version, a
// header length and a table of 3 fields give 4 + 2 + 2 + 14 = 22.
std::uint64_t RecordCountOffset(const HeaderItems& format, std::size_t fieldCount) {
  std::uint64_t offset = format.id.size();
  if (format.versionMajor != 0) offset += 2;
  if (format.hasHeaderLength) offset += 2;
  if (format.hasFieldTable) offset += 2 + 4 * static_cast<std::uint64_t>(fieldCount);
  return offset;
}

}  // namespace recedit
