#include "file_records.h"

#include <algorithm>
#include <utility>

namespace recedit {

namespace {

// Each reading thread keeps one block of records for the rows shown next: about this many bytes,
// or one record. A screenful of rows needs little, and a block read costs about as much as one
// record, so it is small beside the blocks records move in through a file.
constexpr std::uint64_t kScratchBlockBytes = 64u << 10;

}  // namespace

std::string ChangedOnDiskText(const std::string& path) {
  return "The file changed on disk, and some of its records could no longer be read:\r\n" + path;
}

std::string ChangedSinceOpenText(const std::string& path) {
  return "The file " + path +
         " was changed by another program since it was opened; its records can no longer be "
         "trusted, so nothing was saved. Open it again to see what it holds now.";
}

std::shared_ptr<const FileRecords> RecordsOfFile(std::shared_ptr<const RecordFileReader> file,
                                                 const std::vector<FieldDesc>& given) {
  std::vector<FieldDesc> fields = file->Header().fields.value_or(given);
  return std::make_shared<const FileRecords>(std::move(file), std::move(fields));
}

FileRecords::FileRecords(std::shared_ptr<const RecordFileReader> file,
                         std::vector<FieldDesc> fields)
    : file_(std::move(file)),
      fields_(std::move(fields)),
      layout_(LayoutOf(fields_)),
      count_(file_->WholeRecords()),
      scratchAt_(FieldRoomsAt(layout_)) {}

std::string FileRecords::Failure() const {
  std::lock_guard lock(failureMutex_);
  return failure_;
}

void FileRecords::NoteFailure() const {
  failedReads_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(failureMutex_);
  if (failure_.empty()) failure_ = ChangedOnDiskText(file_->Path());
}

bool FileRecords::Unchanged() const {
  if (changed_.load(std::memory_order_relaxed)) return false;
  if (file_->Unchanged()) return true;
  // Records read before and after the change would not belong together: none are read now.
  changed_.store(true, std::memory_order_relaxed);
  NoteFailure();
  return false;
}

bool FileRecords::Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const {
  if (first > count_ || count > count_ - first) return false;
  if (!Unchanged()) return false;
  if (file_->TryReadRecords(first, count, out)) return true;
  NoteFailure();
  return false;
}

const std::uint8_t* FileRecords::Record(std::uint64_t index, RecordScratch& scratch) const {
  if (index >= count_ || layout_.recordSize == 0) return nullptr;
  if (changed_.load(std::memory_order_relaxed)) {
    NoteFailure();
    return nullptr;
  }
  if (scratch.blockOwner != Id() || index < scratch.blockFirst ||
      index >= scratch.blockFirst + scratch.blockRecords) {
    const std::uint64_t per = std::max<std::uint64_t>(1, kScratchBlockBytes / layout_.recordSize);
    std::uint64_t first = index - index % per;
    std::uint64_t n = std::min(per, count_ - first);
    if (!Unchanged()) return nullptr;
    scratch.block.resize(static_cast<std::size_t>(n * layout_.recordSize));
    scratch.blockRecords = 0;
    scratch.blockOwner = Id();
    // A file cut short may still hold this record, though not the whole block.
    if (!file_->TryReadRecords(first, n, scratch.block.data())) {
      first = index;
      n = 1;
      if (!file_->TryReadRecords(first, n, scratch.block.data())) {
        NoteFailure();
        return nullptr;
      }
    }
    scratch.blockFirst = first;
    scratch.blockRecords = n;
    scratch.numbers.resize(scratchAt_.back());
  }
  return scratch.block.data() + (index - scratch.blockFirst) * layout_.recordSize;
}

std::string_view FileRecords::Field(const std::uint8_t* record, int j,
                                    RecordScratch& scratch) const {
  const RecordLayout::Field& f = layout_.fields[static_cast<std::size_t>(j)];
  return f.DecodeStored(record + f.offset,
                        scratch.numbers.data() + scratchAt_[static_cast<std::size_t>(j)]);
}

}  // namespace recedit
