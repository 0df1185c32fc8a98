#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "record_layout.h"
#include "stored_records.h"

namespace recedit {

// The records of a file on disk, read with pread when they are needed, a block at a time into
// the reader's scratch. The descriptor is the object's own: the records stay readable after the
// file is renamed over or removed, as a save does.
class FileRecords final : public StoredRecords {
 public:
  // descriptor is taken over; the records start at offset.
  FileRecords(int descriptor, std::string path, std::vector<FieldDesc> fields,
              std::uint64_t offset, std::uint64_t count);
  FileRecords(const FileRecords&) = delete;
  FileRecords& operator=(const FileRecords&) = delete;
  ~FileRecords() override;

  [[nodiscard]] std::uint64_t Count() const override { return count_; }
  [[nodiscard]] const std::vector<FieldDesc>& Fields() const override { return fields_; }
  [[nodiscard]] const std::uint8_t* Record(std::uint64_t index,
                                           RecordScratch& scratch) const override;
  [[nodiscard]] std::string_view Field(const std::uint8_t* record, int j,
                                       RecordScratch& scratch) const override;
  bool Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const override;
  [[nodiscard]] std::uint64_t RecordSize() const override { return layout_.recordSize; }
  // The file's descriptor and where a record starts in it, for a copy by the kernel.
  [[nodiscard]] int Descriptor() const { return descriptor_; }
  [[nodiscard]] std::uint64_t OffsetOf(std::uint64_t record) const {
    return offset_ + record * layout_.recordSize;
  }
  [[nodiscard]] std::string Failure() const override;
  [[nodiscard]] std::uint64_t FailedReads() const override {
    return failedReads_.load(std::memory_order_relaxed);
  }

 private:
  // Reads whole records; false when the file no longer holds them.
  bool Read(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const;
  void NoteFailure() const;

  int descriptor_;
  std::string path_;
  std::vector<FieldDesc> fields_;
  RecordLayout layout_;
  std::uint64_t offset_;
  std::uint64_t count_;
  std::vector<std::size_t> scratchAt_;  // where each field's decoding room starts
  std::size_t scratchBytes_ = 0;
  mutable std::mutex failureMutex_;
  mutable std::string failure_;
  mutable std::atomic<std::uint64_t> failedReads_{0};
};

// The text shown when records of an open file can no longer be read.
[[nodiscard]] std::string ChangedOnDiskText(const std::string& path);

}  // namespace recedit
