/*
 * Lays new fields over the bytes of the table's records instead of converting values column by
 * column. Each row is encoded with the old descriptors and decoded again with the new ones.
 * Results for rows that show a file record are gathered per column, those of the table's own rows
 * per row. The document is changed only after every row has been read, so a refused value or a
 * cancel during reading leaves it as it was.
 */
#include "layout_records.h"

#include <algorithm>
#include <string>

#include "bit_range.h"
#include "converted_column.h"
#include "exception.h"
#include "row_encoding.h"
#include "table_shape.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 4096;

bool HasBitRanges(const std::vector<FieldDesc>& fields) {
  return std::any_of(fields.begin(), fields.end(),
                     [](const FieldDesc& f) { return f.bits != nullptr; });
}

// What a cell of field stores for its bytes at source. In a row of the table's own, a bit range
// whose unit keeps bits carries the unit's bytes always, so that its text is not taken for one
// typed, which keeps the bits the cell held before (Change::SetCell).
std::string StoredOf(const RecordLayout::Field& field, const FieldDesc& desc,
                     const std::uint8_t* source, bool ownRow, std::vector<char>& scratch) {
  std::string stored(field.DecodeStored(source, scratch.data()));
  // Equal sizes mean that the stored form is text alone, with no bytes after it. The text, a zero
  // byte and the unit's bytes are then joined: "5" over a 2-byte unit becomes 4 bytes.
  if (ownRow && desc.bits && desc.bits->KeepsBytesAfterText() &&
      CellTextOf(stored).size() == stored.size()) {
    stored.push_back('\0');
    stored.append(reinterpret_cast<const char*>(source), field.length);
  }
  return stored;
}

}  // namespace

// A bit range on either side is enough, since it may share its unit's bytes with other fields and
// so cannot be converted as a column by itself.
bool NeedsRecordsReadAnew(const std::vector<FieldDesc>& table,
                          const std::vector<FieldDesc>& layout) {
  return HasBitRanges(table) || HasBitRanges(layout);
}

void ApplyLayoutToRecords(Document& document, const std::vector<FieldDesc>& fields,
                          const Progress& progress) {
  const int rows = document.RowCount();
  const auto columns = static_cast<std::size_t>(document.ColCount() - 1);
  // Counts just the descriptors that have a column in the table, as there may be more of one than
  // of the other.
  const std::uint64_t was =
      RecordBytes(std::span(document.Fields()).first(std::min(columns, document.Fields().size())));
  // Equal lengths keep each new field inside the encoded record: decoding below reads at the new
  // offsets from a buffer that the old layout fills.
  if (was != RecordBytes(fields)) {
    throw CommandRefused("The layout's records are " + std::to_string(RecordBytes(fields)) +
                         " bytes long and the table's " + std::to_string(was) +
                         ": a layout with bit ranges is loaded onto records of its own length.");
  }
  const RowEncoder encoder(document);
  const RecordLayout layout = LayoutOf(fields);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(layout.recordSize));
  std::vector<char> scratch(DecodeScratchSize(layout));
  // The file's records take the new fields' bytes, the table's own rows texts.
  std::vector<std::shared_ptr<ConvertedColumn>> values;
  if (const StoredRecords* source = document.Source()) {
    for (const FieldDesc& f : fields) {
      // Sized by the file's record count, not the table's rows, because values are set by record
      // number.
      values.push_back(std::make_shared<ConvertedColumn>(f, source->Count()));
    }
  }
  struct OwnRow {
    int row;
    std::vector<std::string> stored;
  };
  std::vector<OwnRow> own;
  for (int r = 1; r < rows; ++r) {
    if (r % kRowsPerReport == 0)
      ReportProgress(progress, static_cast<std::uint64_t>(r), static_cast<std::uint64_t>(rows));
    // The new offsets need not match the old ones: with old fields of 2 and 2 bytes and new ones
    // of 1 and 3, the second new field begins inside the first old one.
    encoder.Encode(document.RowAt(r), record.data());
    const auto fileRecord = values.empty() ? std::nullopt : document.FileRecordOf(r);
    if (!fileRecord) own.push_back({r, {}});
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const RecordLayout::Field& f = layout.fields[j];
      std::string stored = StoredOf(f, fields[j], record.data() + f.offset, !fileRecord, scratch);
      if (fileRecord) {
        values[j]->Set(*fileRecord, stored);
      } else {
        own.back().stored.push_back(std::move(stored));
      }
    }
  }
  // Opened after the loop because the encoder works from the document's old fields. The table then
  // gets its new size and descriptors before any values, so that these land in columns that exist
  // and have their new type.
  Change change(document, "layout");
  ResizeTable(change, fields.size(), static_cast<std::size_t>(rows - 1));
  change.SetFields(fields);
  for (std::size_t j = 0; j < values.size(); ++j) {
    change.SetColumnValues(static_cast<int>(j) + 1, rows, std::move(values[j]));
  }
  for (const OwnRow& row : own) {
    for (std::size_t j = 0; j < row.stored.size(); ++j) {
      change.SetCell(static_cast<int>(j) + 1, row.row, row.stored[j]);
    }
  }
  change.Commit({1, 0, document.ColCount() - 1, document.RowCount() - 1});
}

}  // namespace recedit
