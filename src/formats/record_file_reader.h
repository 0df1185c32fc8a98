#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file_identity.h"
#include "record_format.h"
#include "record_header.h"

namespace recedit {

// A record file open for reading: its header, its size, and its records, read with pread at
// positions of their own (FileRecords reads them as the records interface does).
// The descriptor is the reader's own: the records stay readable after the file is renamed over
// or removed, as a save does. The const reads are safe from several threads at once.
class RecordFileReader {
 public:
  // Opens path, a regular file, for reading. Throws Exception with the text for the user when it
  // cannot be opened, is a directory or no regular file.
  explicit RecordFileReader(std::string path);
  // Reads the open file descriptor, which it then owns, named name in messages (standard input
  // copied to a temporary file).
  RecordFileReader(int descriptor, std::string name);
  // Opens path and reads its header under format (see ReadHeader), with no record count of the
  // table's own.
  RecordFileReader(std::string path, const HeaderItems& format,
                   const std::vector<FieldDesc>& fields, std::uint64_t leadingBytes = 0);
  RecordFileReader(int descriptor, std::string name, const HeaderItems& format,
                   const std::vector<FieldDesc>& fields, std::uint64_t leadingBytes = 0);
  RecordFileReader(const RecordFileReader&) = delete;
  RecordFileReader& operator=(const RecordFileReader&) = delete;
  ~RecordFileReader();

  // Reads the header under format; fields, recordCount and leadingBytes (the layout's own header)
  // stand in for what the file lacks (see ReadRecordHeader). Throws Exception "Bad file" when the
  // file ends inside its header, naming the item it ends in and the file's size; Header() then
  // keeps what was found before (its problems included).
  void ReadHeader(const HeaderItems& format, const std::vector<FieldDesc>& fields,
                  std::size_t recordCount, std::uint64_t leadingBytes);

  [[nodiscard]] const std::string& Path() const { return name_; }
  [[nodiscard]] const RecordHeader& Header() const { return header_; }
  [[nodiscard]] std::uint64_t FileSize() const { return size_; }
  // Whole records after the header, and the bytes of a partial record after them (need a
  // readable header).
  [[nodiscard]] std::uint64_t WholeRecords() const;
  [[nodiscard]] std::uint64_t PartialBytes() const;
  // The bytes after the last whole record. Throws "Bad file" when the file no longer holds them.
  [[nodiscard]] std::string ReadPartialRecord() const;

  // Reads count whole records from record first (from 0) into dest. Throws Exception when the
  // file no longer holds them.
  void ReadRecords(std::uint64_t first, std::uint64_t count, std::uint8_t* dest) const;
  // The same without a text: false when the file no longer holds them.
  [[nodiscard]] bool TryReadRecords(std::uint64_t first, std::uint64_t count,
                                    std::uint8_t* dest) const;

  // The file read is as it was when it was opened (UnchangedSinceOpen).
  [[nodiscard]] bool Unchanged() const;

  // The descriptor and where a record starts in it, for a copy by the kernel.
  [[nodiscard]] int Descriptor() const { return handle_; }
  [[nodiscard]] std::uint64_t RecordOffset(std::uint64_t record) const {
    return header_.bytes + record * header_.layout.recordSize;
  }

 private:
  // Takes the size of the open file; throws when it is no regular file.
  void TakeSize();
  // Reads count bytes at offset; throws the system's text, or "Bad file" when the file ends first.
  void ReadAt(std::uint64_t offset, std::size_t count, void* dest) const;

  std::string name_;
  int handle_;
  RecordHeader header_;
  std::uint64_t size_ = 0;
  FileIdentity opened_;
};

// Why the file's records do not fill it: what its layout says a record takes and what the file
// holds instead (needs a readable header), a sentence for the line after "Bad file".
[[nodiscard]] std::string PartialRecordText(const RecordFileReader& file);

}  // namespace recedit
