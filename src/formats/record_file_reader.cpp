#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "block_file.h"
#include "exception.h"
#include "record_file.h"
#include "record_header.h"
#include "record_layout.h"

namespace recedit {
namespace {

// Records are read in blocks of about this size (or one record, when a record is larger).
constexpr std::uint64_t kChunkBytes = 4u << 20;

int DecimalDigits(std::uint64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

std::string TooManyRecordsText() {
  return "too many Records (a table holds at most " + std::to_string(kMaxTableRecords) + ")";
}

// One read: a file handle from the first access to the end, the header complaints, and the
// records decoded into rows of their own.
class RecordReader {
 public:
  RecordReader(const std::string& path, const TRecordFormat& format,
               const std::vector<TFieldDesc>& fields, std::size_t recordCount,
               const Progress& progress, std::optional<std::uint64_t> layoutHeader)
      : name_(path),
        format_(format),
        currentFields_(fields),
        currentRecords_(recordCount),
        progress_(progress),
        layoutHeader_(format.HasFieldTable ? std::nullopt : layoutHeader) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  ~RecordReader() { Close(); }

  RecordFileContent Run() {
    try {
      ReadFile();
    } catch (const Exception& e) {
      content_.failure = e.what();
    } catch (const std::bad_alloc&) {
      // Part of a file is no table to show: the one open stays as it was.
      content_ = RecordFileContent{};
      content_.failure = kOutOfMemoryText;
    }
    Close();
    return std::move(content_);
  }

 private:
  void Record(const std::string& line) { content_.problems.push_back(line); }

  void Read(void* buffer, std::size_t count) {
    (void)ReadBlock(name_, buffer, count, &handle_, false, 0);
    pos_ += count;
  }
  mode_t FileKind() const {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) throw Exception(SystemErrorText(errno, &name_));
    return st.st_mode & S_IFMT;
  }
  std::uint64_t FileSize() const {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) throw Exception(SystemErrorText(errno, &name_));
    return st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }

  // Header and records; returns early where a complaint ends the read.
  void ReadFile() {
    // Opening before anything else: a file that cannot be read fails with the table untouched.
    (void)ReadBlock(name_, nullptr, 0, &handle_, false, 0);
    const mode_t kind = FileKind();
    if (S_ISDIR(kind)) throw Exception(SystemErrorText(EISDIR, &name_));
    // Pipes and devices have no size to read records up to, and may never end.
    if (!S_ISREG(kind)) throw Exception("Bad file\r\n" + name_);

    RecordHeader header;
    try {
      ReadRecordHeader([this](void* buffer, std::size_t n) { Read(buffer, n); }, format_,
                       currentFields_, currentRecords_, header, layoutHeader_.value_or(0));
    } catch (const Exception&) {
      content_.problems = std::move(header.problems);
      throw;
    }
    content_.problems = std::move(header.problems);
    content_.reshaped = header.sized;
    content_.fieldCount = header.fieldCount;
    content_.recordCount = header.recordCount;
    content_.fields = std::move(header.fields);
    content_.leading = std::move(header.leading);
    if (!header.readable) return;
    headerBytes_ = header.bytes;
    const RecordLayout& layout = header.layout;
    const std::size_t recordCount = header.recordCount;

    const std::uint64_t size = FileSize();
    const std::uint64_t wholeRecords = size > pos_ ? (size - pos_) / layout.recordSize : 0;
    if (wholeRecords > kMaxTableRecords) return Record(TooManyRecordsText());
    // Without a count item the file's own records are the count: the table takes no rows of
    // the one shown before, which a save would write as records the file never had.
    if (!format_.HasRecordCount) content_.recordCount = static_cast<std::size_t>(wholeRecords);

    content_.loaded = true;
    ReadRecords(layout);
    if (format_.HasRecordCount && content_.records.size() != recordCount) {
      Record("bad Records Count");
    }
  }

  // Reads whole records in large blocks.
  void ReadRecords(const RecordLayout& layout) {
    const std::uint64_t recordSize = layout.recordSize;
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, kChunkBytes / recordSize);
    texts_.resize(layout.fields.size());
    scratchAt_.resize(layout.fields.size());
    std::size_t scratch = 0;
    for (std::size_t j = 0; j < layout.fields.size(); ++j) {
      scratchAt_[j] = scratch;
      scratch += DecodeScratchSize(layout.fields[j].type, layout.fields[j].length);
    }
    numbers_.resize(scratch);
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint64_t bufferRecords = 0;
    std::vector<CellRow>& records = content_.records;

    while (!AtFileEnd(handle_, name_, false)) {
      const std::uint64_t size = FileSize();
      const std::uint64_t whole = size > pos_ ? (size - pos_) / recordSize : 0;
      if (whole == 0 && layoutHeader_) return KeepLeftover(size, recordSize);
      // What ReadBlock would say on reading the partial record, without a buffer for all of it.
      if (whole == 0) throw Exception("Bad file\r\n" + name_);
      if (whole > kMaxTableRecords - records.size()) {
        throw Exception("Errors in the binary file:\r\n- " + TooManyRecordsText());
      }
      records.reserve(records.size() + whole);

      // Allocated only now that the file is known to hold these records.
      const std::uint64_t want = std::min(perChunk, whole);
      if (want > bufferRecords) {
        buffer.reset();
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(want * recordSize);
        bufferRecords = want;
      }
      for (std::uint64_t left = whole; left > 0;) {
        ReportProgress(progress_, pos_, size);
        const std::uint64_t count = std::min(bufferRecords, left);
        Read(buffer.get(), count * recordSize);
        for (std::uint64_t k = 0; k < count; ++k) {
          DecodeRecord(layout, buffer.get() + k * recordSize, records.emplace_back());
        }
        left -= count;
      }
      ReportProgress(progress_, pos_, std::max(pos_, size));
    }
  }

  // A file read with a layout may end in a part of a record: it is kept, and the user told.
  void KeepLeftover(std::uint64_t size, std::uint64_t recordSize) {
    content_.trailing.assign(static_cast<std::size_t>(size - pos_), '\0');
    Read(content_.trailing.data(), content_.trailing.size());
    const std::string file = name_.substr(name_.rfind('/') + 1);
    content_.leftover = file + ": " + std::to_string(size - headerBytes_) + " bytes after the " +
                        std::to_string(headerBytes_) + " header bytes are not a whole number of " +
                        std::to_string(recordSize) + "-byte records (" +
                        std::to_string(content_.records.size()) + " records and " +
                        std::to_string(content_.trailing.size()) + " bytes left).";
  }

  // Decodes one record into a row, in one allocation for the row's texts.
  void DecodeRecord(const RecordLayout& layout, const std::uint8_t* record, CellRow& row) {
    std::size_t bytes = 0;
    int lastText = -1;
    for (std::size_t j = 0; j < layout.fields.size(); ++j) {
      const RecordLayout::Field& f = layout.fields[j];
      texts_[j] = DecodeStoredField(record + f.offset, f.type, f.length, &numbers_[scratchAt_[j]]);
      bytes += texts_[j].size();
      if (!texts_[j].empty()) lastText = static_cast<int>(j);
    }
    // Leaves room for the row number that the table writes.
    bytes += static_cast<std::size_t>(DecimalDigits(content_.records.size() - 1));
    row.Reserve(lastText + 2, bytes);
    for (std::size_t j = 0; j < layout.fields.size(); ++j) {
      row.Set(static_cast<int>(j) + 1, texts_[j]);
    }
  }

  void Close() {
    if (handle_ == kNoHandle) return;
    try {
      (void)ReadBlock(name_, nullptr, 0, &handle_, true, 0);
    } catch (const Exception&) {
      // Closing a file that was only read loses nothing.
    }
  }

  const std::string& name_;
  const TRecordFormat& format_;
  const std::vector<TFieldDesc>& currentFields_;
  const std::size_t currentRecords_;
  const Progress& progress_;
  const std::optional<std::uint64_t> layoutHeader_;
  std::uint64_t headerBytes_ = 0;
  RecordFileContent content_;
  int handle_ = kNoHandle;
  std::uint64_t pos_ = 0;  // bytes read so far
  std::vector<std::string_view> texts_;
  std::vector<char> numbers_;
  std::vector<std::size_t> scratchAt_;  // where each field's scratch starts in numbers_
};

}  // namespace

RecordFileContent ReadRecordFile(const std::string& path, const TRecordFormat& format,
                                 const std::vector<TFieldDesc>& fields, std::size_t recordCount,
                                 const Progress& progress,
                                 std::optional<std::uint64_t> layoutHeader) {
  return RecordReader(path, format, fields, recordCount, progress, layoutHeader).Run();
}

}  // namespace recedit
