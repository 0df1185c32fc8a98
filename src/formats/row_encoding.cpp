/*
 * Writes table rows as record bytes, using the offsets and codecs of one RecordLayout. Encode
 * fills a whole record and lets the first ValueRefused escape, while EncodeRow goes field by field
 * and marks the refused ones. FieldAtOffset goes the other way, from a byte to its field.
 */
#include "row_encoding.h"

#include <algorithm>
#include <cstring>

#include "exception.h"

namespace recedit {

RowEncoder::RowEncoder(const std::vector<FieldDesc>& fields, std::size_t columns)
    : layout_(LayoutOf(fields)), columns_(std::min(columns, fields.size())) {}

// Column 0 holds no field, so one is taken off; a document of no columns gives 0 rather than a -1
// that would turn into a huge size_t.
RowEncoder::RowEncoder(const Document& document)
    : RowEncoder(document.Fields(),
                 static_cast<std::size_t>(std::max(document.ColCount() - 1, 0))) {}

void RowEncoder::Encode(const CellRow& row, std::uint8_t* record) const {
  // A row of fewer columns than fields leaves the rest of its record zero; bit ranges write their
  // bits into units that start as zeros.
  if (columns_ < layout_.fields.size() || layout_.sharedUnits) {
    std::memset(record, 0, layout_.recordSize);
  }
  for (std::size_t j = 0; j < columns_; ++j) EncodeField(row, j, record);
}

void RowEncoder::EncodeField(const CellRow& row, std::size_t j, std::uint8_t* record) const {
  const RecordLayout::Field& f = layout_.fields[j];
  if (j >= columns_) {
    std::memset(record + f.offset, 0, f.length);
    return;
  }
  const int col = static_cast<int>(j) + 1;
  f.Encode(f.codec->KeepsBytesAfterText() ? row.Stored(col) : row.Get(col), record + f.offset);
}

void RowEncoder::EncodeStored(std::size_t j, std::string_view stored, std::uint8_t* record) const {
  const RecordLayout::Field& f = layout_.fields[j];
  f.Encode(f.codec->KeepsBytesAfterText() ? stored : CellTextOf(stored), record + f.offset);
}

EncodedRow EncodeRow(const Document& document, int row) {
  const RowEncoder encoder(document);
  const RecordLayout& layout = encoder.Layout();
  EncodedRow encoded{std::vector<std::uint8_t>(static_cast<std::size_t>(layout.recordSize)),
                     layout.fields, std::vector<bool>(layout.fields.size())};
  const CellRow& cells = document.RowAt(row);
  for (std::size_t j = 0; j < layout.fields.size(); ++j) {
    // One try per field, so a refused text does not keep the later fields from being encoded.
    try {
      encoder.EncodeField(cells, j, encoded.bytes.data());
    } catch (const ValueRefused&) {
      const RecordLayout::Field& f = layout.fields[j];
      // A refused bit range wrote nothing: the unit holds the other ranges' bits.
      if (!layout.descs[j].bits) {
        std::fill_n(encoded.bytes.begin() + static_cast<std::ptrdiff_t>(f.offset), f.length, 0);
      }
      encoded.refused[j] = true;
    }
  }
  return encoded;
}

// Needs the fields in order of offset, as LayoutOf gives them, and steps back from the first one
// that starts past offset. With offsets 0, 4 and 4 and lengths 4, 2 and 2, offset 5 gives field 2,
// the last of the shared unit, and offset 6 gives -1.
int FieldAtOffset(const std::vector<RecordLayout::Field>& fields, std::size_t offset) {
  const auto after =
      std::upper_bound(fields.begin(), fields.end(), offset,
                       [](std::size_t at, const RecordLayout::Field& f) { return at < f.offset; });
  if (after == fields.begin()) return -1;
  const auto& f = *std::prev(after);
  return offset < f.offset + f.length ? static_cast<int>(after - fields.begin() - 1) : -1;
}

}  // namespace recedit
