/*
 * Encodes each text into one flat block of fixed-length fields and decodes it again on reading.
 * Set decodes what it has just stored, and a text that comes back different goes into a map that
 * Text consults before the bytes. Records never set fall through to the older column, if there is
 * one.
 */
#include "converted_column.h"

#include <algorithm>

namespace recedit {

ConvertedColumn::ConvertedColumn(const FieldDesc& field, std::uint64_t records,
                                 std::shared_ptr<const ConvertedColumn> under)
    : under_(std::move(under)),
      codec_(CodecOrString(field)),
      length_(field.length),
      records_(records),
      scratch_(codec_.DecodeRoom(length_), '\0') {}

void ConvertedColumn::Set(std::uint64_t record, std::string_view text) {
  if (set_.empty()) {
    bytes_.resize(static_cast<std::size_t>(records_ * length_));
    set_.resize(static_cast<std::size_t>(records_));
  }
  std::uint8_t* field = bytes_.data() + record * length_;
  codec_.Encode(text, length_, field);
  set_[record] = true;
  // In a packed field of 2 bytes, "#1" is stored as 10 00 and would read back as "#1000".
  if (codec_.DecodeStored(field, length_, scratch_.data()) != text) {
    texts_.insert_or_assign(record, std::string(text));
    longestText_ = std::max(longestText_, text.size());
  } else {
    // Drops the text an earlier Set kept, which Text would otherwise still prefer to the new
    // bytes.
    texts_.erase(record);
  }
}

std::optional<std::string_view> ConvertedColumn::Text(std::uint64_t record,
                                                      RecordScratch& scratch) const {
  if (record >= set_.size() || !set_[record]) {
    return under_ ? under_->Text(record, scratch) : std::nullopt;
  }
  if (!texts_.empty()) {
    if (const auto kept = texts_.find(record); kept != texts_.end()) return kept->second;
  }
  // Only the size of scratch_ is read here, so concurrent readers share no buffer.
  if (scratch.values.size() < scratch_.size()) scratch.values.resize(scratch_.size());
  return codec_.DecodeStored(bytes_.data() + record * length_, length_, scratch.values.data());
}

std::size_t ConvertedColumn::TextRoom() const {
  return std::max({codec_.TextRoom(length_), longestText_, under_ ? under_->TextRoom() : 0});
}

std::size_t ConvertedColumn::Bytes() const {
  // The capacity of a vector<bool> counts bits.
  std::size_t bytes = sizeof *this + bytes_.capacity() + set_.capacity() / 8;
  for (const auto& [record, text] : texts_) bytes += sizeof record + 32 + text.capacity();
  return bytes;
}

}  // namespace recedit
