#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atomic_replace.h"
#include "placed_records.h"
#include "record_format.h"
#include "record_layout.h"
#include "stored_records.h"

namespace recedit {

// A gather of records in another order than the file's holds at most this many bytes of them at
// once.
inline constexpr std::uint64_t kGatherBytes = std::uint64_t{128} << 20;

// Writes a record file a block at a time to a temporary file that replaces path on Finish.
// Without Finish (an exception, a refusal), path stays as it was.
class RecordFileWriter {
 public:
  // Writes the header, its record count left to Finish, then leading (the layout's own header
  // bytes). Throws Exception when a header under format cannot hold the fields
  // (HeaderLengthRefusal), or the temporary file cannot be made.
  RecordFileWriter(const std::string& path, const HeaderItems& format,
                   std::vector<FieldDesc> fields, std::string_view leading = {});

  [[nodiscard]] const RecordLayout& Layout() const { return layout_; }
  // Room for one record's bytes, to be filled before the next call.
  [[nodiscard]] std::uint8_t* NextRecord();
  // Appends count records of source from record first, as it holds them: copied by the kernel
  // where source is a file it can copy from, read through the block otherwise. source has this
  // writer's layout. Throws Exception with source's failure when it could not read them.
  void CopyRecords(const StoredRecords& source, std::uint64_t first, std::uint64_t count);
  // Appends the records of source at records, in that order, as it holds them: read in the
  // order of the file, a block at a time, and written in blocks of at most kGatherBytes, never one
  // record at a time. Throws as CopyRecords does.
  void GatherRecords(const StoredRecords& source, std::span<const std::uint64_t> records);
  // The same with records that read gives (in this writer's layout; read throws when it cannot,
  // and is called from two threads at once), holding at most gatherBytes of them at once (and
  // their places, 32 bytes a record).
  void GatherRecords(const RecordRead& read, std::span<const std::uint64_t> records,
                     std::uint64_t gatherBytes);
  // Appends count records of records, written as they are.
  void WriteRecords(const std::uint8_t* records, std::uint64_t count);
  // The same for many megabytes of records placed DirectOffset() bytes past a multiple of
  // kDirectBlock, the bytes before them from there being room: written past the page cache
  // (AtomicReplace::WriteDirect).
  void WriteRecordsDirect(std::uint8_t* records, std::uint64_t count);
  [[nodiscard]] std::size_t DirectOffset();
  [[nodiscard]] std::uint64_t Records() const { return records_; }
  // Writes trailing (bytes after the last record), fills in the record count and replaces the
  // file. Throws Exception, without replacing, when the count does not fit the record-count item
  // (0 or more than 65535).
  void Finish(std::string_view trailing = {});
  [[nodiscard]] const std::string& TemporaryPath() const { return file_.TemporaryPath(); }

 private:
  // Room for n more bytes in the block, which grows towards a whole block as it fills.
  [[nodiscard]] std::uint8_t* Room(std::size_t n);
  void Write(std::string_view bytes);
  void Flush();

  HeaderItems format_;
  std::vector<FieldDesc> fields_;
  RecordLayout layout_;
  AtomicReplace file_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::uint64_t records_ = 0;
  // GatherRecords' output and the places of its records, kept for its next call: fresh pages
  // would each be cleared by the kernel.
  std::unique_ptr<std::uint8_t[]> gather_;
  std::size_t gatherBytes_ = 0;
  std::vector<KeyedIndex> places_;
  std::vector<KeyedIndex> placesRoom_;
};

// The text of a save refused because records of source could not be read.
[[nodiscard]] std::string UnreadableRecordsText(const StoredRecords& source);
// Why a record count cannot be written under format, or empty when it can.
[[nodiscard]] std::string RecordCountRefusal(const HeaderItems& format, std::uint64_t records);
// Why a header of this many fields cannot be written under format (its header-length item would
// not hold the length), or empty when it can.
[[nodiscard]] std::string HeaderLengthRefusal(const HeaderItems& format, std::size_t fieldCount);

}  // namespace recedit
