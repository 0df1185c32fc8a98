#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "document.h"
#include "read_failure_guard.h"
#include "record_layout.h"
#include "record_source.h"
#include "row_encoding.h"

namespace recedit {

// The table's records as a save writes them (every field of the descriptors, row 1 on), encoded
// a block at a time. The document must not change while they are read.
class DocumentRecords : public RecordSource {
 public:
  explicit DocumentRecords(const Document& document);

  [[nodiscard]] const RecordLayout& Layout() const { return encoder_.Layout(); }
  [[nodiscard]] std::uint64_t Records() const override;
  // Throws ValueRefused for a cell that its field cannot hold, as a save would, and
  // CommandRefused (ReadFailureGuard) when a record of the open file could not be read.
  [[nodiscard]] std::span<const std::uint8_t> NextBlock() override;
  void Rewind() override { next_ = 1; }
  // Encodes one row (from 1) into dest, recordSize bytes. Throws as NextBlock does.
  void EncodeRow(int row, std::uint8_t* dest) const;

 private:
  const Document& doc_;
  RowEncoder encoder_;
  ReadFailureGuard failures_;
  std::vector<std::uint8_t> buffer_;
  int next_ = 1;
};

}  // namespace recedit
