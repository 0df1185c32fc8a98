#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "atomic_replace.h"
#include "file_records.h"
#include "exception.h"
#include "record_file.h"
#include "record_header.h"
#include "record_layout.h"
#include "record_stream.h"

namespace recedit {
namespace {

// Records are written in blocks of about this size.
constexpr std::uint64_t kChunkBytes = 4u << 20;
constexpr int kRowsPerReport = 8192;

std::string UnreadableRecordsText(const StoredRecords& source) {
  return source.Failure() + "\r\nThe table needs those records, so it was not saved.";
}

class RecordWriter {
 public:
  RecordWriter(const HeaderItems& format, const Document& document, AtomicReplace& file,
               const Progress& progress)
      : format_(format), doc_(document), file_(file), progress_(progress) {}

  void Run() {
    WriteHeader();
    Write(doc_.LeadingBytes().data(), doc_.LeadingBytes().size());
    WriteRecords();
    Write(doc_.TrailingBytes().data(), doc_.TrailingBytes().size());
    Flush();
  }

 private:
  void WriteHeader() {
    const std::string header =
        EncodeRecordHeader(format_, doc_.Fields(), static_cast<std::uint64_t>(doc_.RowCount() - 1));
    Write(header.data(), header.size());
  }

  void WriteRecords() {
    const auto& descs = doc_.Fields();
    const RecordLayout layout = LayoutOf(descs);
    const int rows = doc_.RowCount() - 1;
    const int cols = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(doc_.ColCount() - 1), descs.size()));
    (void)Room(0);
    const bool copies = doc_.ShowsFileLayout() && layout.recordSize <= capacity_;
    for (int r = 1; r <= rows; ++r) {
      if (r % kRowsPerReport == 0) ReportProgress(progress_, static_cast<std::uint64_t>(r), rows);
      if (const auto record = copies ? doc_.FileRecordOf(r) : std::nullopt) {
        r += CopyRecords(*record, r, rows, layout.recordSize) - 1;
        continue;
      }
      const CellRow& row = doc_.RowAt(r);
      for (int c = 1; c <= cols; ++c) {
        const RecordLayout::Field& f = layout.fields[static_cast<std::size_t>(c - 1)];
        // Only a string field stores bytes after its text; the other types encode the text.
        const std::string_view cell = f.type == FieldType::Asciiz ? row.Stored(c) : row.Get(c);
        EncodeField(cell, f.type, f.length, Room(f.length));
        used_ += f.length;
      }
    }
    ReportProgress(progress_, static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(rows));
  }

  // Copies the file's records from record on, as many as rows from row on show in their order
  // (at most a block, or 65536 records for the kernel to copy); returns how many.
  int CopyRecords(std::uint64_t record, int row, int rows, std::uint64_t size) {
    const auto* file = dynamic_cast<const FileRecords*>(doc_.Source());
    const std::uint64_t most = file ? 65536 : std::min<std::uint64_t>(capacity_ / size, 1u << 20);
    int run = 1;
    while (static_cast<std::uint64_t>(run) < most && row + run <= rows &&
           doc_.FileRecordOf(row + run) == record + static_cast<std::uint64_t>(run)) {
      ++run;
    }
    auto first = record;
    auto left = static_cast<std::uint64_t>(run);
    if (file) {
      Flush();
      const std::uint64_t copied =
          file_.CopyFrom(file->Descriptor(), file->OffsetOf(first), left * size);
      // A record copied in part is written again whole, the ordinary way.
      if (copied % size != 0) file_.DropLast(copied % size);
      const std::uint64_t whole = copied / size;
      first += whole;
      left -= whole;
    }
    while (left > 0) {
      const std::uint64_t n = std::min<std::uint64_t>(left, capacity_ / size);
      const auto bytes = static_cast<std::size_t>(n * size);
      if (!doc_.Source()->Copy(first, n, Room(bytes))) {
        throw Exception(UnreadableRecordsText(*doc_.Source()));
      }
      used_ += bytes;
      first += n;
      left -= n;
    }
    return run;
  }

  // Room for n more bytes in the block buffer (n is at most its capacity).
  std::uint8_t* Room(std::size_t n) {
    if (!buffer_) {
      const std::size_t fields = doc_.Fields().size();
      const std::uint64_t estimate =
          (4 * fields + 64) +
          LayoutOf(doc_.Fields()).recordSize * static_cast<std::uint64_t>(doc_.RowCount());
      capacity_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(estimate, 65536, kChunkBytes));
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
    }
    if (capacity_ - used_ < n) Flush();
    return buffer_.get() + used_;
  }

  void Write(const void* data, std::size_t n) {
    (void)Room(0);
    // A field table of many fields can be larger than the block buffer.
    if (n > capacity_) {
      Flush();
      file_.Write(data, n);
      return;
    }
    std::memcpy(Room(n), data, n);
    used_ += n;
  }

  void Flush() {
    if (used_ == 0) return;
    file_.Write(buffer_.get(), used_);
    used_ = 0;
  }

  const HeaderItems& format_;
  const Document& doc_;
  AtomicReplace& file_;
  const Progress& progress_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace

void WriteRecordFile(const std::string& path, const HeaderItems& format, const Document& document,
                     const Progress& progress) {
  for (const std::string& refusal :
       {RecordCountRefusal(format, static_cast<std::uint64_t>(document.RowCount() - 1)),
        HeaderLengthRefusal(format, document.Fields().size())}) {
    if (!refusal.empty()) throw Exception(refusal);
  }
  // The reader cannot count records of no bytes: it refuses such a file, so it is not written.
  if (LayoutOf(document.Fields()).recordSize == 0) {
    throw Exception(
        "The fields of the table hold no bytes, so its records cannot be saved. "
        "Nothing was saved.");
  }
  try {
    AtomicReplace file(path);
    const StoredRecords* source = document.Source();
    const std::uint64_t failedBefore = source ? source->FailedReads() : 0;
    RecordWriter(format, document, file, progress).Run();
    // A record the table shows that could not be read would be written empty.
    if (source && source->FailedReads() != failedBefore) {
      throw Exception(UnreadableRecordsText(*source));
    }
    file.Commit();
  } catch (const std::bad_alloc&) {
    throw Exception(kOutOfMemoryText);
  }
}

}  // namespace recedit
