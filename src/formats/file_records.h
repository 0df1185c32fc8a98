#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "record_file_reader.h"
#include "record_layout.h"
#include "stored_records.h"

namespace recedit {

// The whole records of a file on disk, read through file when they are needed, a block at a
// time into the reading thread's scratch. fields are the ones file's header was read with.
class FileRecords final : public StoredRecords {
 public:
  FileRecords(std::shared_ptr<const RecordFileReader> file, std::vector<FieldDesc> fields);

  [[nodiscard]] std::uint64_t Count() const override { return count_; }
  [[nodiscard]] const std::vector<FieldDesc>& Fields() const override { return fields_; }
  [[nodiscard]] const std::uint8_t* Record(std::uint64_t index,
                                           RecordScratch& scratch) const override;
  [[nodiscard]] std::string_view Field(const std::uint8_t* record, int j,
                                       RecordScratch& scratch) const override;
  bool Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const override;
  [[nodiscard]] std::uint64_t RecordSize() const override { return layout_.recordSize; }
  [[nodiscard]] std::optional<FilePlace> PlaceInFile(std::uint64_t first) const override {
    return FilePlace{file_->Descriptor(), file_->RecordOffset(first)};
  }
  [[nodiscard]] std::string Failure() const override;
  [[nodiscard]] std::uint64_t FailedReads() const override {
    return failedReads_.load(std::memory_order_relaxed);
  }
  [[nodiscard]] bool Unchanged() const override;
  [[nodiscard]] const std::string& FilePath() const override { return file_->Path(); }

 private:
  void NoteFailure() const;

  std::shared_ptr<const RecordFileReader> file_;
  std::vector<FieldDesc> fields_;
  RecordLayout layout_;
  std::uint64_t count_;
  std::vector<std::size_t> scratchAt_;  // where each field's decoding room starts (FieldRoomsAt)
  mutable std::mutex failureMutex_;
  mutable std::string failure_;
  mutable std::atomic<std::uint64_t> failedReads_{0};
  mutable std::atomic<bool> changed_{false};
};

// The records of file, whose header is readable, with the fields it was read with: its field
// table's, or given where it has none.
[[nodiscard]] std::shared_ptr<const FileRecords> RecordsOfFile(
    std::shared_ptr<const RecordFileReader> file, const std::vector<FieldDesc>& given);

// The text shown when records of an open file can no longer be read.
[[nodiscard]] std::string ChangedOnDiskText(const std::string& path);
// The text of a save refused because the file its records come from changed since the open.
[[nodiscard]] std::string ChangedSinceOpenText(const std::string& path);

}  // namespace recedit
