#include "document_records.h"

#include <algorithm>

#include "exception.h"

namespace recedit {

DocumentRecords::DocumentRecords(const Document& document)
    : doc_(document), encoder_(document), failures_(document) {}

std::uint64_t DocumentRecords::Records() const {
  return static_cast<std::uint64_t>(doc_.RowCount() - 1);
}

void DocumentRecords::EncodeRow(int row, std::uint8_t* dest) const {
  try {
    encoder_.Encode(doc_.RowAt(row), dest);
  } catch (const ValueRefused&) {
    // An unreadable record shows empty, which a number field refuses: the cause is told.
    failures_.Check();
    throw;
  }
}

std::span<const std::uint8_t> DocumentRecords::NextBlock() {
  const int rows = doc_.RowCount() - 1;
  if (next_ > rows || Layout().recordSize == 0) return {};
  const std::uint64_t perBlock =
      std::max<std::uint64_t>(1, kRecordBlockBytes / Layout().recordSize);
  const int count = static_cast<int>(
      std::min<std::uint64_t>(perBlock, static_cast<std::uint64_t>(rows - next_ + 1)));
  buffer_.resize(static_cast<std::size_t>(count * Layout().recordSize));
  for (int i = 0; i < count; ++i) EncodeRow(next_ + i, buffer_.data() + i * Layout().recordSize);
  next_ += count;
  failures_.Check();
  return buffer_;
}

}  // namespace recedit
