#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "field_desc.h"
#include "record_format.h"
#include "record_layout.h"

namespace recedit {

// What a record file's header holds and what is wrong with it, as the editor judges it.
struct RecordHeader {
  std::string id;                            // the ID item's bytes, when the format has one
  std::optional<std::uint8_t> versionMajor;  // the version item, when the format has one
  std::uint8_t versionMinor = 0;
  std::optional<std::uint16_t> headerLength;      // the header-length item
  std::optional<std::vector<FieldDesc>> entries;  // the field table as read, unchecked
  std::optional<std::uint16_t> countItem;         // the record-count item
  // Known once the counts were read: the table is then reshaped to them.
  bool sized = false;
  std::size_t fieldCount = 0;
  std::size_t recordCount = 0;
  // The file's fields, set once its field table passed the checks.
  std::optional<std::vector<FieldDesc>> fields;
  // The records may be read with layout (the file's fields, or the ones the caller gave).
  bool readable = false;
  RecordLayout layout;
  // The layout's own header bytes, read after the header items of a file without a field table.
  std::string leading;
  std::uint64_t bytes = 0;  // the header's size in the file, the leading bytes included
  // The complaints, each a line of the "Errors in the binary file:" box.
  std::vector<std::string> problems;
};

// Reads the header items format chooses through read into header and checks them. read fills a
// buffer of n bytes or throws; item names what the bytes hold, as the start of a sentence whose
// verb takes the bytes ("The ID item takes"), for a message about a file too short for them. fields
// and recordCount stand in where the file has no field table or count, and so does leadingBytes:
// the bytes of a readable file's own header, read into header.leading. When read throws, header
// keeps what was found before (its problems included).
void ReadRecordHeader(const std::function<void(void*, std::size_t, const std::string& item)>& read,
                      const HeaderItems& format, const std::vector<FieldDesc>& fields,
                      std::size_t recordCount, RecordHeader& header,
                      std::uint64_t leadingBytes = 0);

// The header bytes of a file of these fields and records under format (the count mod 2^16).
[[nodiscard]] std::string EncodeRecordHeader(const HeaderItems& format,
                                             const std::vector<FieldDesc>& fields,
                                             std::uint64_t recordCount);

// Where the record-count item lies in a header that EncodeRecordHeader wrote.
[[nodiscard]] std::uint64_t RecordCountOffset(const HeaderItems& format, std::size_t fieldCount);

}  // namespace recedit
