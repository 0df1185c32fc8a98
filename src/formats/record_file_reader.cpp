/*
 * Opens a record file by path or takes over an open descriptor, notes its size once, decodes its
 * header and then serves records by number. A record number becomes a byte offset through the
 * header's length and record size, so ReadHeader must come before the record reads. Those reads go
 * through PreadAll, which passes explicit offsets and so leaves no file position for threads to
 * share. A failed read throws with the file's name, except in TryReadRecords, which returns false.
 */
#include "record_file_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "block_file.h"
#include "exception.h"
#include "system_calls.h"

namespace recedit {
namespace {

// Reads count bytes at offset, going on after interruptions and short reads. Returns the bytes
// read: fewer when the file ended first, or when a read failed (failure then holds errno).
std::size_t PreadAll(int handle, void* dest, std::size_t count, std::uint64_t offset,
                     int& failure) {
  auto* bytes = static_cast<std::uint8_t*>(dest);
  std::size_t done = 0;
  failure = 0;
  while (done < count) {
    const ssize_t n =
        Sys().pread(handle, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    // A read of 0 bytes is the end of the file: failure stays 0, so ReadAt can tell a short file
    // from a system error.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// "1 byte", "2 bytes".
std::string Counted(std::uint64_t count, const char* thing) {
  return std::to_string(count) + ' ' + thing + (count == 1 ? "" : "s");
}

}  // namespace

// With an 8-byte header, 10-byte records and a 35-byte file, the text reports 8 bytes of header, 2
// whole records and 7 bytes more.
std::string PartialRecordText(const RecordFileReader& file) {
  const RecordHeader& h = file.Header();
  const std::string fields = Counted(h.layout.fields.size(), "field");
  const std::string record = Counted(h.layout.recordSize, "byte");
  return (h.fields ? "The field table says " + fields + " of " + record
                   : "Records of " + fields + " take " + record) +
         ", but the file is " + Counted(file.FileSize(), "byte") +
         " long: " + Counted(h.bytes, "byte") + " of header, " +
         Counted(file.WholeRecords(), "whole record") + " and " +
         Counted(file.PartialBytes(), "byte") + " more.";
}

RecordFileReader::RecordFileReader(std::string path) : name_(std::move(path)), handle_(kNoHandle) {
  try {
    (void)ReadBlock(name_, nullptr, 0, &handle_, false, 0);
    TakeSize();
  } catch (...) {
    // No destructor runs for an object whose own constructor threw, so a descriptor already opened
    // is closed here.
    if (handle_ != kNoHandle) ::close(handle_);
    throw;
  }
}

RecordFileReader::RecordFileReader(int descriptor, std::string name)
    : name_(std::move(name)), handle_(descriptor) {
  // The descriptor is the reader's from the call on: it is closed on failure too, and the caller
  // must not close it again.
  try {
    TakeSize();
  } catch (...) {
    ::close(handle_);
    throw;
  }
}

void RecordFileReader::TakeSize() {
  struct stat st {};
  if (::fstat(handle_, &st) != 0) throw Exception(SystemErrorText(errno, &name_));
  // fstat succeeds on a directory, so the error is supplied by hand.
  if (S_ISDIR(st.st_mode)) throw Exception(SystemErrorText(EISDIR, &name_));
  // Pipes and devices have no size to read records up to, and may never end.
  if (!S_ISREG(st.st_mode)) throw Exception("Bad file\r\n" + name_);
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  opened_ = IdentityOfDescriptor(handle_).value_or(FileIdentity{});
}

RecordFileReader::RecordFileReader(std::string path, const HeaderItems& format,
                                   const std::vector<FieldDesc>& fields, std::uint64_t leadingBytes)
    : RecordFileReader(std::move(path)) {
  // The delegated constructor has finished by now, so if this throws, the destructor runs and
  // closes the descriptor.
  ReadHeader(format, fields, 0, leadingBytes);
}

RecordFileReader::RecordFileReader(int descriptor, std::string name, const HeaderItems& format,
                                   const std::vector<FieldDesc>& fields, std::uint64_t leadingBytes)
    : RecordFileReader(descriptor, std::move(name)) {
  ReadHeader(format, fields, 0, leadingBytes);
}

RecordFileReader::~RecordFileReader() {
  if (handle_ != kNoHandle) ::close(handle_);
}

void RecordFileReader::ReadHeader(const HeaderItems& format, const std::vector<FieldDesc>& fields,
                                  std::size_t recordCount, std::uint64_t leadingBytes) {
  std::uint64_t at = 0;
  ReadRecordHeader(
      [&](void* buffer, std::size_t n, const std::string& item) {
        // The min keeps the subtraction from wrapping below 0. In a 10-byte file with at = 8, an
        // item of 4 bytes exceeds the 2 left, and the text names bytes 9 to 12, counted from 1.
        if (n > size_ - std::min(at, size_)) {
          throw Exception("Bad file\r\n" + name_ + "\r\n" + item + " bytes " +
                          std::to_string(at + 1) + " to " + std::to_string(at + n) +
                          ", but the file is " + Counted(size_, "byte") + " long.");
        }
        ReadAt(at, n, buffer);
        at += n;
      },
      format, fields, recordCount, header_, leadingBytes);
}

void RecordFileReader::ReadAt(std::uint64_t offset, std::size_t count, void* dest) const {
  int failure = 0;
  const std::size_t got = PreadAll(handle_, dest, count, offset, failure);
  if (failure != 0) throw Exception(SystemErrorText(failure, &name_));
  // Cut short, maybe by another program since it was opened.
  if (got != count) throw Exception("Bad file\r\n" + name_);
}

bool RecordFileReader::Unchanged() const { return UnchangedSinceOpen(handle_, opened_); }

std::uint64_t RecordFileReader::WholeRecords() const {
  // An unreadable header gives 0 before its record size is used as a divisor.
  if (!header_.readable) return 0;
  return size_ > header_.bytes ? (size_ - header_.bytes) / header_.layout.recordSize : 0;
}

std::uint64_t RecordFileReader::PartialBytes() const {
  if (!header_.readable) return 0;
  return size_ > header_.bytes ? (size_ - header_.bytes) % header_.layout.recordSize : 0;
}

std::string RecordFileReader::ReadPartialRecord() const {
  std::string bytes(static_cast<std::size_t>(PartialBytes()), '\0');
  int failure = 0;
  // The partial record starts where the whole ones end: 8 + 2 * 10 = 28 in a 35-byte file, leaving
  // 7 bytes to read.
  if (PreadAll(handle_, bytes.data(), bytes.size(), RecordOffset(WholeRecords()), failure) !=
      bytes.size()) {
    throw Exception("Bad file\r\n" + name_);
  }
  return bytes;
}

void RecordFileReader::ReadRecords(std::uint64_t first, std::uint64_t count,
                                   std::uint8_t* dest) const {
  // The range is not checked against WholeRecords: a read past the end comes back short, and
  // ReadAt throws.
  ReadAt(RecordOffset(first), static_cast<std::size_t>(count * header_.layout.recordSize), dest);
}

bool RecordFileReader::TryReadRecords(std::uint64_t first, std::uint64_t count,
                                      std::uint8_t* dest) const {
  const auto bytes = static_cast<std::size_t>(count * header_.layout.recordSize);
  int failure = 0;
  // A system error and a short read both give false, and dest may then be partly filled.
  return PreadAll(handle_, dest, bytes, RecordOffset(first), failure) == bytes;
}

}  // namespace recedit
