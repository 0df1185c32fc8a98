#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "atomic_replace.h"
#include "record_format.h"
#include "record_header.h"
#include "record_source.h"

namespace recedit {

// Reads a record file a block of records at a time, never holding more than one block.
class RecordStreamReader : public RecordSource {
 public:
  // Opens path (a regular file) and reads its header under format; fields and leadingBytes (the
  // layout's own header) stand in for a missing field table. Throws Exception with the text for
  // the user when the file cannot be read, is a directory or no regular file, or ends inside its
  // header.
  RecordStreamReader(std::string path, const HeaderItems& format,
                     const std::vector<FieldDesc>& fields, std::uint64_t leadingBytes = 0);
  RecordStreamReader(const RecordStreamReader&) = delete;
  RecordStreamReader& operator=(const RecordStreamReader&) = delete;
  ~RecordStreamReader() override;

  [[nodiscard]] const RecordHeader& Header() const { return header_; }
  [[nodiscard]] std::uint64_t FileSize() const { return size_; }
  // Whole records after the header, and the bytes of a partial record after them (needs a
  // readable header).
  [[nodiscard]] std::uint64_t WholeRecords() const;
  [[nodiscard]] std::uint64_t PartialBytes() const;
  [[nodiscard]] std::uint64_t Records() const override { return WholeRecords(); }

  // The next block of whole records (recordSize bytes each), empty after the last. Stops at the
  // last whole record. Needs a readable header.
  [[nodiscard]] std::span<const std::uint8_t> NextBlock() override;
  // Goes back to the first record.
  void Rewind() override;
  // Reads count whole records from record first (from 0) into dest, wherever the blocks are.
  // Throws Exception when the file no longer holds them.
  void ReadRecords(std::uint64_t first, std::uint64_t count, std::uint8_t* dest);

 private:
  std::string name_;
  int handle_;
  RecordHeader header_;
  std::uint64_t size_ = 0;
  std::uint64_t left_ = 0;  // whole records not yet returned
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t bufferRecords_ = 0;
};

// Writes a record file a block at a time to a temporary file that replaces path on Finish.
// Without Finish (an exception, a refusal), path stays as it was.
class RecordStreamWriter {
 public:
  // Writes the header, then leading (the layout's own header bytes); the record count item, when
  // format has one, is filled in by Finish.
  RecordStreamWriter(const std::string& path, const HeaderItems& format,
                     std::vector<FieldDesc> fields, const std::string& leading = {});

  [[nodiscard]] const RecordLayout& Layout() const { return layout_; }
  // Room for one record's bytes, to be filled before the next call.
  [[nodiscard]] std::uint8_t* NextRecord();
  [[nodiscard]] std::uint64_t Records() const { return records_; }
  // Fills in the record count and replaces the file. Throws Exception, without replacing, when
  // the count does not fit the record-count item (0 or more than 65535).
  void Finish();
  [[nodiscard]] const std::string& TemporaryPath() const { return file_.TemporaryPath(); }

 private:
  void Flush();

  HeaderItems format_;
  std::vector<FieldDesc> fields_;
  RecordLayout layout_;
  AtomicReplace file_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::uint64_t records_ = 0;
};

// Why a record count cannot be written under format, or empty when it can.
[[nodiscard]] std::string RecordCountRefusal(const HeaderItems& format, std::uint64_t records);
// Why a header of this many fields cannot be written under format (its header-length item would
// not hold the length), or empty when it can.
[[nodiscard]] std::string HeaderLengthRefusal(const HeaderItems& format, std::size_t fieldCount);

}  // namespace recedit
