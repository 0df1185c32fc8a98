/*
 * Holds a converted column as one array of encoded fields, a flag per record and a map of the
 * texts that do not survive encoding. Set fills all three. Text tries the flag, then the map, then
 * decodes the bytes, and leaves unflagged records to the column beneath.
 */
#include "converted_column.h"

#include "record_layout.h"

namespace recedit {

// room_ reads field_, not the parameter it was moved from, and scratch_ reads room_, so the
// members must stay declared in this order.
ConvertedColumn::ConvertedColumn(FieldDesc field, std::uint64_t records,
                                 std::shared_ptr<const ColumnValues> under)
    : under_(std::move(under)),
      field_(std::move(field)),
      records_(records),
      room_(DecodeScratchSize(field_.Type, field_.Length)),
      scratch_(room_, '\0') {}

void ConvertedColumn::Set(std::uint64_t record, std::string_view text) {
  if (set_.empty()) {
    bytes_.resize(static_cast<std::size_t>(records_ * field_.Length));
    set_.resize(static_cast<std::size_t>(records_));
  }
  std::uint8_t* field = bytes_.data() + record * field_.Length;
  EncodeField(text, field_.Type, field_.Length, field);
  // Flagged only once encoding has succeeded: a first value that throws leaves the record showing
  // what it showed before.
  set_[record] = true;
  if (DecodeStoredField(field, field_.Type, field_.Length, scratch_.data()) != text) {
    texts_.insert_or_assign(record, std::string(text));
  } else {
    // Text looks in the map before the bytes, so a text kept by an earlier Set would hide this
    // value.
    texts_.erase(record);
  }
}

std::optional<std::string_view> ConvertedColumn::Text(std::uint64_t record,
                                                      RecordScratch& scratch) const {
  // Before the first Set the flags are empty, and every record falls through to the column
  // beneath.
  if (record >= set_.size() || !set_[record]) {
    return under_ ? under_->Text(record, scratch) : std::nullopt;
  }
  if (!texts_.empty()) {
    if (const auto kept = texts_.find(record); kept != texts_.end()) return kept->second;
  }
  if (scratch.values.size() < room_) scratch.values.resize(room_);
  return DecodeStoredField(bytes_.data() + record * field_.Length, field_.Type, field_.Length,
                           scratch.values.data());
}

std::size_t ConvertedColumn::Bytes() const {
  std::size_t bytes = sizeof *this + bytes_.capacity() + set_.capacity() / 8;
  for (const auto& [record, text] : texts_) bytes += sizeof record + 32 + text.capacity();
  return bytes;
}

}  // namespace recedit
