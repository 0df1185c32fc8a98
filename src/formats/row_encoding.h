#pragma once

#include <cstdint>
#include <vector>

#include "document.h"
#include "record_layout.h"

namespace recedit {

// The bytes a save writes for one data row, field by field, with where each field lies.
struct EncodedRow {
  std::vector<std::uint8_t> bytes;
  std::vector<RecordLayout::Field> fields;  // field j is the table's column j + 1
  // Fields whose text the save would refuse (their bytes here are zeros).
  std::vector<bool> refused;
};

// Encodes row as the record file writer does. Any row index; rows beyond the table read empty.
[[nodiscard]] EncodedRow EncodeRow(const Document& document, int row);

// The field (from 0) that holds byte offset of a record of these fields; -1 for none.
[[nodiscard]] int FieldAtOffset(const std::vector<RecordLayout::Field>& fields, std::size_t offset);

}  // namespace recedit
