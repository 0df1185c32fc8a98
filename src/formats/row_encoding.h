#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document.h"
#include "field_codec.h"
#include "record_layout.h"

namespace recedit {

// Turns a table's rows into records exactly as a save writes them: field j from data column
// j + 1, with every byte its cell stores where its codec keeps bytes after the text (a string
// read with bytes after its zero); a field no column holds is zeros. The save, the record bytes
// pane, the comparison and the command-line tool all encode with it. Its layout holds the codecs.
class RowEncoder {
 public:
  // columns: the table's data columns.
  RowEncoder(const std::vector<FieldDesc>& fields, std::size_t columns);
  explicit RowEncoder(const Document& document);

  [[nodiscard]] const RecordLayout& Layout() const { return layout_; }
  // row's whole record into record (Layout().recordSize bytes). Throws ValueRefused for a text
  // its field does not read.
  void Encode(const CellRow& row, std::uint8_t* record) const;
  // Field j of row into its place in record. Throws ValueRefused.
  void EncodeField(const CellRow& row, std::size_t j, std::uint8_t* record) const;
  // Field j from what its cell stores, into its place in record. Throws ValueRefused.
  void EncodeStored(std::size_t j, std::string_view stored, std::uint8_t* record) const;

 private:
  RecordLayout layout_;
  std::size_t columns_;  // fields [0, columns_) have a column
};

// The bytes a save writes for one data row, field by field, with where each field lies.
struct EncodedRow {
  std::vector<std::uint8_t> bytes;
  std::vector<RecordLayout::Field> fields;  // field j is the table's column j + 1
  // Fields whose text the save would refuse (their bytes here are zeros).
  std::vector<bool> refused;
};

// Encodes row as a save does. Any row index; rows beyond the table read empty.
[[nodiscard]] EncodedRow EncodeRow(const Document& document, int row);

// The field (from 0) that holds byte offset of a record of these fields; -1 for none.
[[nodiscard]] int FieldAtOffset(const std::vector<RecordLayout::Field>& fields, std::size_t offset);

}  // namespace recedit
