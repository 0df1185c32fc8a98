#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"
#include "record_format.h"
#include "record_layout.h"

namespace recedit::testing {

// Builds the bytes of a record file item by item.
struct FileBytes {
  std::string data;
  FileBytes& Text(std::string_view s) {
    data.append(s);
    return *this;
  }
  // value in length bytes, little-endian.
  FileBytes& U(std::uint64_t value, int length) {
    for (int i = 0; i < length; ++i) {
      data.push_back(static_cast<char>(value & 0xFF));
      value >>= 8;
    }
    return *this;
  }
  FileBytes& U16(std::uint64_t value) { return U(value, 2); }
  FileBytes& Zeros(std::size_t n) {
    data.append(n, '\0');
    return *this;
  }
  // A field table entry.
  FileBytes& Field(std::uint16_t length, std::uint16_t code) { return U16(length).U16(code); }
  FileBytes& Field(std::uint16_t length, FieldType type) { return Field(length, TypeCode(type)); }
};

// The header a file of these fields and records has under format.
inline FileBytes Header(const HeaderItems& format, const std::vector<FieldDesc>& fields,
                        std::uint64_t records) {
  FileBytes b;
  b.Text(format.id);
  if (format.versionMajor != 0) b.U(format.versionMajor, 1).U(format.versionMinor, 1);
  if (format.hasHeaderLength) {
    b.U16(2 + (format.hasFieldTable ? 2 + 4 * fields.size() : 0) + (format.hasRecordCount ? 2 : 0));
  }
  if (format.hasFieldTable) {
    b.U16(fields.size());
    for (const FieldDesc& d : fields) b.Field(d.length, d.type);
  }
  if (format.hasRecordCount) b.U16(records);
  return b;
}

// The records of these rows of cell texts, each encoded as a save writes it.
inline std::string EncodedRecords(const std::vector<FieldDesc>& fields,
                                  const std::vector<std::vector<std::string>>& rows) {
  const RecordLayout layout = LayoutOf(fields);
  std::string bytes;
  for (const auto& row : rows) {
    std::string record(layout.recordSize, '\0');
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const auto& f = layout.fields[j];
      f.Encode(row[j], reinterpret_cast<std::uint8_t*>(record.data()) + f.offset);
    }
    bytes += record;
  }
  return bytes;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in dir other than the ones given: temporary files left behind.
inline std::vector<std::string> OtherFiles(const std::filesystem::path& dir,
                                           const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    bool isKnown = false;
    for (const auto& k : known) isKnown = isKnown || k == name;
    if (!isKnown) others.push_back(name);
  }
  return others;
}

// The header items numbered by the bits of n (0 to 31): ID, version, header length, field
// table, record count.
inline HeaderItems FormatNumber(int n) {
  HeaderItems f;
  if (n & 1) f.id = "RECS";
  if (n & 2) {
    f.versionMajor = 2;
    f.versionMinor = 3;
  }
  f.hasHeaderLength = (n & 4) != 0;
  f.hasFieldTable = (n & 8) != 0;
  f.hasRecordCount = (n & 16) != 0;
  return f;
}

}  // namespace recedit::testing
