#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document.h"
#include "read_failure_guard.h"
#include "record_layout.h"
#include "row_encoding.h"
#include "stored_records.h"

namespace recedit {

// The table's records as a save writes them (every field of the descriptors, row 1 on), encoded
// when they are read. The document must not change while they are read. Record and Copy throw
// ValueRefused for a cell that its field cannot hold, as a save would, and CommandRefused
// (ReadFailureGuard) when a record of the open file could not be read.
class DocumentRecords final : public StoredRecords {
 public:
  explicit DocumentRecords(const Document& document);

  [[nodiscard]] const RecordLayout& Layout() const { return encoder_.Layout(); }
  [[nodiscard]] std::uint64_t Count() const override;
  [[nodiscard]] const std::vector<FieldDesc>& Fields() const override { return doc_.Fields(); }
  [[nodiscard]] const std::uint8_t* Record(std::uint64_t index,
                                           RecordScratch& scratch) const override;
  [[nodiscard]] std::string_view Field(const std::uint8_t* record, int j,
                                       RecordScratch& scratch) const override;
  bool Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const override;
  [[nodiscard]] std::uint64_t RecordSize() const override { return Layout().recordSize; }
  [[nodiscard]] std::string Failure() const override;
  [[nodiscard]] std::uint64_t FailedReads() const override;
  [[nodiscard]] bool Unchanged() const override;
  [[nodiscard]] const std::string& FilePath() const override { return doc_.FileName(); }
  // Encodes one row (from 1) into dest, recordSize bytes. Throws as Copy does.
  void EncodeRow(int row, std::uint8_t* dest) const;

 private:
  const Document& doc_;
  RowEncoder encoder_;
  ReadFailureGuard failures_;
  std::vector<std::size_t> scratchAt_;  // where each field's decoding room starts (FieldRoomsAt)
};

}  // namespace recedit
