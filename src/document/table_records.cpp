/*
 * Undo records that each hold one part of a document's state and swap it with the live one.
 * Because every Apply is an exchange, the record afterwards holds what the document had, so the
 * same code serves undo and redo and the direction argument is ignored. Applied twice in a row
 * with nothing between, a record leaves the content as it was.
 */
#include "table_records.h"

#include <utility>

namespace recedit {

ShapeRecord::ShapeRecord(const DocumentContent& content)
    : colCount_(content.colCount),
      rowCount_(content.rowCount),
      numberedCols_(content.numberedCols),
      numberedRows_(content.numberedRows),
      numberedHigh_(content.numberedHigh) {}

void ShapeRecord::Apply(DocumentContent& content, bool) {
  colCount_ = std::exchange(content.colCount, colCount_);
  rowCount_ = std::exchange(content.rowCount, rowCount_);
  numberedCols_ = std::exchange(content.numberedCols, numberedCols_);
  numberedRows_ = std::exchange(content.numberedRows, numberedRows_);
  numberedHigh_ = std::exchange(content.numberedHigh, numberedHigh_);
  // The cell store takes this count too, so it is told once numberedHigh has been put back; before
  // the exchange it would get the outgoing value.
  content.cells.SetNumberedRows(content.numberedHigh);
}

void FieldsRecord::Apply(DocumentContent& content, bool) {
  fields_ = std::exchange(content.fields, std::move(fields_));
}

void FieldsRecord::ReportRows(bool, std::vector<RowChange>& changes) const {
  changes.push_back({RowChange::Kind::Reshaped});
}

std::size_t FieldsRecord::Bytes() const {
  return sizeof(*this) + fields_.size() * sizeof(FieldDesc);
}

void OuterBytesRecord::Apply(DocumentContent& content, bool) {
  leading_ = std::exchange(content.leading, std::move(leading_));
  trailing_ = std::exchange(content.trailing, std::move(trailing_));
}

std::size_t OuterBytesRecord::Bytes() const {
  return sizeof(*this) + leading_.capacity() + trailing_.capacity();
}

void ColumnMapRecord::Apply(DocumentContent& content, bool) {
  map_ = std::exchange(content.cells.ColumnMap(), std::move(map_));
}

void ColumnMapRecord::ReportRows(bool, std::vector<RowChange>& changes) const {
  changes.push_back({RowChange::Kind::Reshaped});
}

std::size_t ColumnMapRecord::Bytes() const {
  return sizeof(*this) + map_.size() * sizeof(ColumnSource);
}

}  // namespace recedit
