#include "file_records.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace recedit {

namespace {

// A reader's block: about this many bytes of records, or one record.
constexpr std::uint64_t kBlockBytes = 64u << 10;

}  // namespace

std::string ChangedOnDiskText(const std::string& path) {
  return "The file changed on disk, and some of its records could no longer be read:\r\n" + path;
}

FileRecords::FileRecords(int descriptor, std::string path, std::vector<FieldDesc> fields,
                         std::uint64_t offset, std::uint64_t count)
    : descriptor_(descriptor),
      path_(std::move(path)),
      fields_(std::move(fields)),
      layout_(LayoutOf(fields_)),
      offset_(offset),
      count_(count) {
  for (const RecordLayout::Field& f : layout_.fields) {
    scratchAt_.push_back(scratchBytes_);
    scratchBytes_ += DecodeScratchSize(f.type, f.length);
  }
}

FileRecords::~FileRecords() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string FileRecords::Failure() const {
  std::lock_guard lock(failureMutex_);
  return failure_;
}

bool FileRecords::Read(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const {
  std::uint64_t want = count * layout_.recordSize;
  auto at = static_cast<off_t>(offset_ + first * layout_.recordSize);
  while (want > 0) {
    const ssize_t n = ::pread(descriptor_, out, static_cast<std::size_t>(want), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    at += n;
    want -= static_cast<std::uint64_t>(n);
  }
  return true;
}

void FileRecords::NoteFailure() const {
  failedReads_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(failureMutex_);
  if (failure_.empty()) failure_ = ChangedOnDiskText(path_);
}

bool FileRecords::Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const {
  if (first > count_ || count > count_ - first) return false;
  if (Read(first, count, out)) return true;
  NoteFailure();
  return false;
}

const std::uint8_t* FileRecords::Record(std::uint64_t index, RecordScratch& scratch) const {
  if (index >= count_ || layout_.recordSize == 0) return nullptr;
  if (scratch.blockOwner != this || index < scratch.blockFirst ||
      index >= scratch.blockFirst + scratch.blockRecords) {
    const std::uint64_t per = std::max<std::uint64_t>(1, kBlockBytes / layout_.recordSize);
    std::uint64_t first = index - index % per;
    std::uint64_t n = std::min(per, count_ - first);
    scratch.block.resize(static_cast<std::size_t>(n * layout_.recordSize));
    scratch.blockRecords = 0;
    scratch.blockOwner = this;
    // A file cut short may still hold this record, though not the whole block.
    if (!Read(first, n, scratch.block.data())) {
      first = index;
      n = 1;
      if (!Read(first, n, scratch.block.data())) {
        NoteFailure();
        return nullptr;
      }
    }
    scratch.blockFirst = first;
    scratch.blockRecords = n;
    scratch.numbers.resize(scratchBytes_);
  }
  return scratch.block.data() + (index - scratch.blockFirst) * layout_.recordSize;
}

std::string_view FileRecords::Field(const std::uint8_t* record, int j,
                                    RecordScratch& scratch) const {
  const RecordLayout::Field& f = layout_.fields[static_cast<std::size_t>(j)];
  return DecodeStoredField(record + f.offset, f.type, f.length,
                           scratch.numbers.data() + scratchAt_[static_cast<std::size_t>(j)]);
}

}  // namespace recedit
