#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "document.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit {

// The table's records as a save writes them (every field of the descriptors, row 1 on), encoded
// a block at a time. The document must not change while they are read.
class DocumentRecords : public RecordSource {
 public:
  explicit DocumentRecords(const Document& document);

  [[nodiscard]] const RecordLayout& Layout() const { return layout_; }
  [[nodiscard]] std::uint64_t Records() const override;
  // Throws EConvertError for a cell that its field cannot hold, as a save would.
  [[nodiscard]] std::span<const std::uint8_t> NextBlock() override;
  void Rewind() override { next_ = 1; }
  // Encodes one row (from 1) into dest, recordSize bytes.
  void EncodeRow(int row, std::uint8_t* dest) const;

 private:
  const Document& doc_;
  RecordLayout layout_;
  std::vector<std::uint8_t> buffer_;
  int next_ = 1;
};

}  // namespace recedit
