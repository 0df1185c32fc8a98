#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "stored_records.h"

namespace recedit {

// Records move between files and memory in blocks of about this size (or one record, when a
// record is larger): large enough that a call costs little beside its bytes, small enough that
// a stream of records holds little.
inline constexpr std::uint64_t kRecordBlockBytes = std::uint64_t{4} << 20;

// Reads records in order from the first, a block at a time: a file's, or a table's encoded as
// it would be saved. records must outlive the reader and not change while it reads.
class RecordSource {
 public:
  explicit RecordSource(const StoredRecords& records) : records_(records) {}

  [[nodiscard]] const StoredRecords& Stored() const { return records_; }
  [[nodiscard]] std::uint64_t Records() const { return records_.Count(); }
  // The next block of whole records, empty after the last. Valid until the next call. Throws
  // Exception with the records' Failure when they could no longer be read, and what the
  // records' Copy throws.
  [[nodiscard]] std::span<const std::uint8_t> NextBlock();
  // Goes back to the first record.
  void Rewind() { next_ = 0; }

 private:
  const StoredRecords& records_;
  std::uint64_t next_ = 0;  // the record NextBlock reads from
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t bufferRecords_ = 0;
};

}  // namespace recedit
