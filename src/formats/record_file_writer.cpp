/*
 * Builds a record file in a temporary file: the header goes first with a count of 0, then records,
 * then trailing bytes, and Finish fills in the count and commits. Single records and small pieces
 * collect in one growing block, while large runs, gathered batches and kernel copies go straight
 * to the file. Those direct paths flush the block first, because its bytes belong before theirs.
 * The record total kept along the way is what Finish checks and stores.
 */
#include "record_file_writer.h"

#include <algorithm>
#include <cstring>
#include <future>

#include "bit_range.h"
#include "exception.h"
#include "placed_records.h"
#include "radix_sort.h"
#include "record_header.h"
#include "record_source.h"

namespace recedit {
namespace {

// The block starts this small, so that a small file costs little memory to write.
constexpr std::size_t kFirstBlockBytes = 64u << 10;

// The fields, once a header under format can hold them; throws Exception otherwise.
std::vector<FieldDesc> WritableFields(const HeaderItems& format, std::vector<FieldDesc> fields) {
  // This runs while the members are initialised, before file_ is constructed, so a refusal comes
  // before a temporary file is made.
  if (const std::string refusal = HeaderLengthRefusal(format, StoredFields(fields).size());
      !refusal.empty()) {
    throw Exception(refusal);
  }
  return fields;
}

}  // namespace

std::string UnreadableRecordsText(const StoredRecords& source) {
  return source.Failure() + "\r\nThe table needs those records, so it was not saved.";
}

std::string RecordCountRefusal(const HeaderItems& format, std::uint64_t records) {
  // Without a count item there is no limit to keep, and even 0 records pass.
  if (!format.hasRecordCount) return {};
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
  if (!format.hasHeaderLength || !format.hasFieldTable) return {};
  const std::size_t fixed = HeaderLengthValue(format, 0);
  constexpr std::size_t kMaxLength = 65535;
  // A field takes 4 bytes of the length, and the division rounds down. If the fixed part were 10,
  // most would be (65535 - 10) / 4 = 16381, giving a length of 65534; one more field would need
  // 65538.
  const std::size_t most = (kMaxLength - fixed) / 4;
  if (fieldCount <= most) return {};
  return "The table has " + std::to_string(fieldCount) +
         " fields, but the header length of the file can count a field table of at most " +
         std::to_string(most) + ". Nothing was saved.";
}

RecordFileWriter::RecordFileWriter(const std::string& path, const HeaderItems& format,
                                   std::vector<FieldDesc> fields, std::string_view leading)
    : format_(format),
      fields_(WritableFields(format, std::move(fields))),
      layout_(LayoutOf(fields_)),
      file_(path) {
  // The count is not known yet: the 0 holds its place until Finish overwrites it.
  Write(EncodeRecordHeader(format_, fields_, 0));
  Write(leading);
}

// Room does not advance used_; the caller does so for the bytes it takes. The pointer holds until
// a later call flushes or replaces the block.
std::uint8_t* RecordFileWriter::Room(std::size_t n) {
  if (capacity_ - used_ >= n) return buffer_.get() + used_;
  Flush();
  // The flush left used_ at 0, so the old block can be replaced without copying. Capacity starts
  // at kFirstBlockBytes and doubles up to kRecordBlockBytes, but a single request larger than that
  // still gets a block of its own size.
  if (capacity_ < n || capacity_ < kRecordBlockBytes) {
    const std::size_t grown =
        std::min<std::size_t>(std::max(2 * capacity_, kFirstBlockBytes), kRecordBlockBytes);
    capacity_ = std::max(n, grown);
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
  }
  return buffer_.get();
}

void RecordFileWriter::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // A field table of many fields can be larger than a block.
  if (bytes.size() > kRecordBlockBytes) {
    // Bytes already in the block come earlier in the file, so they are written before the large
    // piece.
    Flush();
    file_.Write(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
  used_ += bytes.size();
}

void RecordFileWriter::Flush() {
  if (used_ == 0) return;
  file_.Write(buffer_.get(), used_);
  used_ = 0;
}

std::uint8_t* RecordFileWriter::NextRecord() {
  const auto size = static_cast<std::size_t>(layout_.recordSize);
  std::uint8_t* room = Room(size);
  // The record counts as written before the caller has filled it, so a flush before then would
  // write whatever the room held.
  used_ += size;
  ++records_;
  return room;
}

void RecordFileWriter::CopyRecords(const StoredRecords& source, std::uint64_t first,
                                   std::uint64_t count) {
  const std::uint64_t size = layout_.recordSize;
  if (const auto place = source.PlaceInFile(first)) {
    // The kernel appends directly to the file, so the block has to be emptied first to keep the
    // order.
    Flush();
    const std::uint64_t copied = file_.CopyFrom(place->descriptor, place->offset, count * size);
    // A record copied in part is written again whole, the ordinary way.
    if (copied % size != 0) file_.DropLast(copied % size);
    // The kernel may copy less than asked. For 5 records of 10 bytes with 37 bytes copied, 7 are
    // dropped, 3 records count as done and the loop below reads the other 2.
    const std::uint64_t whole = copied / size;
    records_ += whole;
    first += whole;
    count -= whole;
  }
  while (count > 0) {
    std::uint8_t* room = Room(static_cast<std::size_t>(size));
    // Room was asked for one record, so n is at least 1 and the loop advances; the rest of the
    // block is filled in the same read.
    const std::uint64_t n = std::min<std::uint64_t>(count, (capacity_ - used_) / size);
    if (!source.Copy(first, n, room)) throw Exception(UnreadableRecordsText(source));
    // The block grows only after a successful read, so a failed batch is not part of what a later
    // flush writes.
    used_ += static_cast<std::size_t>(n * size);
    records_ += n;
    first += n;
    count -= n;
  }
}

void RecordFileWriter::GatherRecords(const StoredRecords& source,
                                     std::span<const std::uint64_t> records) {
  GatherRecords(
      [&](std::uint64_t first, std::uint64_t count, std::uint8_t* out) {
        if (!source.Copy(first, count, out)) throw Exception(UnreadableRecordsText(source));
      },
      records, kGatherBytes);
}

void RecordFileWriter::GatherRecords(const RecordRead& read, std::span<const std::uint64_t> records,
                                     std::uint64_t gatherBytes) {
  const auto size = static_cast<std::size_t>(layout_.recordSize);
  // A record larger than gatherBytes still makes a batch of one.
  const std::size_t batch = std::max<std::size_t>(1, gatherBytes / size);
  Flush();
  for (std::size_t start = 0; start < records.size(); start += batch) {
    const std::span<const std::uint64_t> part =
        records.subspan(start, std::min(batch, records.size() - start));
    places_.resize(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
      // The key is the record's number in the file and the index its slot in the output. Records
      // 7, 2, 5 sort to 2, 5, 7 with slots 1, 2, 0: they are read in file order, yet land as 7, 2,
      // 5.
      places_[i] = {part[i], static_cast<std::uint32_t>(i)};
    }
    RadixSort(places_, placesRoom_);
    if (gatherBytes_ < part.size() * size) {
      gatherBytes_ = part.size() * size;
      gather_ = std::make_unique_for_overwrite<std::uint8_t[]>(gatherBytes_);
    }
    // Slots are distinct within a batch, so the two threads write to separate parts of this buffer
    // without a lock.
    std::uint8_t* const out = gather_.get();
    const auto gather = [&](std::span<const KeyedIndex> places) {
      ForEachPlacedRecord(read, size, places, [&](std::uint32_t place, const std::uint8_t* record) {
        std::memcpy(out + std::size_t{place} * size, record, size);
      });
    };
    // The two halves of the file are read at once, each into its own records' places: copying
    // from the page cache takes a core of its own.
    const std::span<const KeyedIndex> places(places_);
    const std::size_t half = places.size() / 2;
    // If the gather on this thread throws, the destructor of a future from std::async waits for
    // its task, so the buffers outlive the other thread's use of them.
    std::future<void> second = std::async(std::launch::async, gather, places.subspan(half));
    gather(places.first(half));
    // This waits until the output is complete and rethrows a failure of the second thread, so a
    // batch with a failed read is not written.
    second.get();
    WriteRecords(out, part.size());
  }
}

void RecordFileWriter::WriteRecords(const std::uint8_t* records, std::uint64_t count) {
  Flush();
  file_.Write(records, static_cast<std::size_t>(count * layout_.recordSize));
  records_ += count;
}

void RecordFileWriter::WriteRecordsDirect(std::uint8_t* records, std::uint64_t count) {
  Flush();
  file_.WriteDirect(records, static_cast<std::size_t>(count * layout_.recordSize));
  records_ += count;
}

std::size_t RecordFileWriter::DirectOffset() {
  // Flushing moves the end of the file, so the offset is taken after it.
  Flush();
  return file_.DirectOffset();
}

void RecordFileWriter::Finish(std::string_view trailing) {
  // Checked before the trailing bytes are written and before Commit, so a refusal leaves path as
  // it was.
  if (const std::string refusal = RecordCountRefusal(format_, records_); !refusal.empty()) {
    throw Exception(refusal);
  }
  Write(trailing);
  Flush();
  if (format_.hasRecordCount) {
    std::uint8_t count[2];
    // The refusal above has already bounded the count, so the cast to 16 bits loses nothing.
    StoreU16(count, static_cast<std::uint16_t>(records_));
    file_.WriteAt(RecordCountOffset(format_, StoredFields(fields_).size()), count, 2);
  }
  // Commit comes last, since it puts the file in place: the trailing bytes and the count must be
  // in it by then.
  file_.Commit();
}

}  // namespace recedit
