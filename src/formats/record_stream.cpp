/*
 * Streams record files through one buffer of whole records. The reader takes the header first,
 * works out from the file's size how many whole records follow, and counts them down in left_ as
 * NextBlock hands them out; Rewind restores both that count and the file position. The writer puts
 * out a header with a record count of 0 and gathers records in its buffer; Finish then writes the
 * rest, fills in the count and commits the file.
 */
#include "record_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "block_file.h"
#include "exception.h"

namespace recedit {
namespace {

// Records move in blocks of about this size (or one record, when a record is larger).
constexpr std::uint64_t kBlockBytes = 4u << 20;

}  // namespace

std::string RecordCountRefusal(const HeaderItems& format, std::uint64_t records) {
  if (!format.HasRecordCount) return {};
  // The item holds 16 bits, and its reader refuses a count of 0: a file with either could not be
  // read back as it was saved.
  if (records > kMaxCountedRecords) {
    return "The table has " + std::to_string(records) +
           " records, but the records count of the file holds at most " +
           std::to_string(kMaxCountedRecords) + ". Nothing was saved.";
  }
  if (records == 0) {
    return "The table has no records, but a file with a records count needs at least one. "
           "Nothing was saved.";
  }
  return {};
}

std::string HeaderLengthRefusal(const HeaderItems& format, std::size_t fieldCount) {
  if (!format.HasHeaderLength || !format.HasFieldTable) return {};
  // The length without fields is 4, or 6 with a record count, and each field adds 4. Both give
  // 16382 as the most: 4 + 4 * 16382 = 65532, and one field more would pass 65535.
  const std::size_t fixed = HeaderLengthValue(format, 0);
  constexpr std::size_t kMaxLength = 65535;
  const std::size_t most = (kMaxLength - fixed) / 4;
  if (fieldCount <= most) return {};
  return "The table has " + std::to_string(fieldCount) +
         " fields, but the header length of the file can count a field table of at most " +
         std::to_string(most) + ". Nothing was saved.";
}

namespace {

// The fields, once a header under format can hold them; throws Exception otherwise.
std::vector<FieldDesc> WritableFields(const HeaderItems& format,
                                       std::vector<FieldDesc> fields) {
  if (const std::string refusal = HeaderLengthRefusal(format, fields.size()); !refusal.empty()) {
    throw Exception(refusal);
  }
  return fields;
}

}  // namespace

RecordStreamReader::RecordStreamReader(std::string path, const HeaderItems& format,
                                       const std::vector<FieldDesc>& fields,
                                       std::uint64_t leadingBytes)
    : name_(std::move(path)), handle_(kNoHandle) {
  try {
    (void)ReadBlock(name_, nullptr, 0, &handle_, false, 0);
    struct stat st {};
    if (::fstat(handle_, &st) != 0) throw Exception(SystemErrorText(errno, &name_));
    if (S_ISDIR(st.st_mode)) throw Exception(SystemErrorText(EISDIR, &name_));
    // Pipes and devices have no size to read records up to, and may never end.
    if (!S_ISREG(st.st_mode)) throw Exception("Bad file\r\n" + name_);
    size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    ReadRecordHeader(
        [this](void* buffer, std::size_t n) {
          (void)ReadBlock(name_, buffer, n, &handle_, false, 0);
        },
        format, fields, 0, header_, leadingBytes);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle is closed here.
    if (handle_ != kNoHandle) ::close(handle_);
    throw;
  }
  // Otherwise left_ stays 0, and NextBlock returns before it would divide by a recordSize of 0.
  if (header_.readable) left_ = WholeRecords();
}

RecordStreamReader::~RecordStreamReader() {
  if (handle_ != kNoHandle) ::close(handle_);
}

// Worked out from the file's size, not from the header's record count: 1000 bytes with a 20-byte
// header and 300-byte records hold 3 whole ones, and PartialBytes gives the 80 left over. A
// readable header has a recordSize above 0, so neither divides by zero.
std::uint64_t RecordStreamReader::WholeRecords() const {
  if (!header_.readable) return 0;
  return size_ > header_.bytes ? (size_ - header_.bytes) / header_.layout.recordSize : 0;
}

std::uint64_t RecordStreamReader::PartialBytes() const {
  if (!header_.readable) return 0;
  return size_ > header_.bytes ? (size_ - header_.bytes) % header_.layout.recordSize : 0;
}

std::span<const std::uint8_t> RecordStreamReader::NextBlock() {
  if (left_ == 0) return {};
  const std::uint64_t recordSize = header_.layout.recordSize;
  // Made on the first call that has records, when left_ is the full count, so it serves the blocks
  // after a Rewind too.
  if (!buffer_) {
    bufferRecords_ = std::min(left_, std::max<std::uint64_t>(1, kBlockBytes / recordSize));
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bufferRecords_ * recordSize);
  }
  const std::uint64_t count = std::min(bufferRecords_, left_);
  const std::size_t bytes = static_cast<std::size_t>(count * recordSize);
  (void)ReadBlock(name_, buffer_.get(), bytes, &handle_, false, 0);
  left_ -= count;
  return {buffer_.get(), bytes};
}

void RecordStreamReader::Rewind() {
  if (::lseek(handle_, static_cast<off_t>(header_.bytes), SEEK_SET) < 0) {
    throw Exception(SystemErrorText(errno, &name_));
  }
  left_ = WholeRecords();
}

void RecordStreamReader::ReadRecords(std::uint64_t first, std::uint64_t count, std::uint8_t* dest) {
  const std::uint64_t recordSize = header_.layout.recordSize;
  const std::size_t bytes = static_cast<std::size_t>(count * recordSize);
  auto at = static_cast<off_t>(header_.bytes + first * recordSize);
  std::size_t done = 0;
  while (done < bytes) {
    // pread takes its own offset and leaves the file position alone, so NextBlock goes on where it
    // was. It may return fewer bytes than asked for, hence the loop.
    const ssize_t n = ::pread(handle_, dest + done, bytes - done, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(SystemErrorText(errno, &name_));
    // Cut short by another program since it was opened.
    if (n == 0) throw Exception("Bad file\r\n" + name_);
    done += static_cast<std::size_t>(n);
    at += n;
  }
}

// Members are set in the order the class declares them: WritableFields can refuse the fields
// before file_ is made, and layout_ is built from the fields_ already stored.
RecordStreamWriter::RecordStreamWriter(const std::string& path, const HeaderItems& format,
                                       std::vector<FieldDesc> fields, const std::string& leading)
    : format_(format),
      fields_(WritableFields(format, std::move(fields))),
      layout_(LayoutOf(fields_)),
      file_(path) {
  const std::string header = EncodeRecordHeader(format_, fields_, 0) + leading;
  file_.Write(header.data(), header.size());
  // At least one whole record fits, which NextRecord relies on after a Flush.
  capacity_ = static_cast<std::size_t>(std::max(kBlockBytes, layout_.recordSize));
  buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
}

// The room holds old or unset bytes, so the caller must write all of it. The next call may flush
// it: with records of 3000000 bytes, each call after the first does, as only 1194304 bytes are
// left.
std::uint8_t* RecordStreamWriter::NextRecord() {
  const std::size_t size = static_cast<std::size_t>(layout_.recordSize);
  if (capacity_ - used_ < size) Flush();
  std::uint8_t* room = buffer_.get() + used_;
  used_ += size;
  ++records_;
  return room;
}

void RecordStreamWriter::Flush() {
  if (used_ == 0) return;
  file_.Write(buffer_.get(), used_);
  used_ = 0;
}

void RecordStreamWriter::Finish() {
  if (const std::string refusal = RecordCountRefusal(format_, records_); !refusal.empty()) {
    throw Exception(refusal);
  }
  Flush();
  if (format_.HasRecordCount) {
    std::uint8_t count[2];
    // Takes the place of the 0 the constructor wrote. RecordCountRefusal has kept the count within
    // 1 to 65535, so the cast loses nothing.
    StoreU16(count, static_cast<std::uint16_t>(records_));
    file_.WriteAt(RecordCountOffset(format_, fields_.size()), count, 2);
  }
  file_.Commit();
}

}  // namespace recedit
