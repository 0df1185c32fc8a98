#include "document_records.h"

#include <algorithm>

namespace recedit {

DocumentRecords::DocumentRecords(const Document& document)
    : doc_(document), layout_(LayoutOf(document.Fields())) {}

std::uint64_t DocumentRecords::Records() const {
  return static_cast<std::uint64_t>(doc_.RowCount() - 1);
}

void DocumentRecords::EncodeRow(int row, std::uint8_t* dest) const {
  const CellRow& cells = doc_.RowAt(row);
  for (std::size_t j = 0; j < layout_.fields.size(); ++j) {
    const RecordLayout::Field& f = layout_.fields[j];
    EncodeField(cells.Get(static_cast<int>(j) + 1), f.type, f.length, dest + f.offset);
  }
}

std::span<const std::uint8_t> DocumentRecords::NextBlock() {
  const int rows = doc_.RowCount() - 1;
  if (next_ > rows || layout_.recordSize == 0) return {};
  const std::uint64_t perBlock = std::max<std::uint64_t>(1, kRecordBlockBytes / layout_.recordSize);
  const int count = static_cast<int>(
      std::min<std::uint64_t>(perBlock, static_cast<std::uint64_t>(rows - next_ + 1)));
  buffer_.resize(static_cast<std::size_t>(count * layout_.recordSize));
  for (int i = 0; i < count; ++i) EncodeRow(next_ + i, buffer_.data() + i * layout_.recordSize);
  next_ += count;
  return buffer_;
}

}  // namespace recedit
