#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "block_file.h"
#include "file_records.h"
#include "exception.h"
#include "record_file.h"
#include "record_header.h"
#include "record_layout.h"

namespace recedit {
namespace {

std::string TooManyRecordsText() {
  return "too many Records (a table holds at most " + std::to_string(kMaxTableRecords) + ")";
}

// One read: a file handle from the first access to the end, the header complaints, and the
// records left in the file, handed over with a descriptor of their own.
class RecordReader {
 public:
  RecordReader(const std::string& path, const HeaderItems& format,
               const std::vector<FieldDesc>& fields, std::size_t recordCount,
               std::optional<std::uint64_t> layoutHeader)
      : name_(path),
        format_(format),
        currentFields_(fields),
        currentRecords_(recordCount),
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
    const std::uint64_t rest = size > pos_ ? (size - pos_) % layout.recordSize : 0;
    content_.records = std::make_shared<FileRecords>(DuplicateHandle(), name_, LayoutFields(),
                                                     pos_, wholeRecords);
    if (format_.HasRecordCount && wholeRecords != recordCount) Record("bad Records Count");
    if (rest == 0) return;
    pos_ += wholeRecords * layout.recordSize;
    if (layoutHeader_) return KeepLeftover(size, layout.recordSize);
    // What reading the partial record would say.
    throw Exception("Bad file\r\n" + name_);
  }

  // The descriptors the records are decoded with: the file's own table, or the table's.
  std::vector<FieldDesc> LayoutFields() const {
    if (content_.fields) return *content_.fields;
    std::vector<FieldDesc> fields = currentFields_;
    fields.resize(content_.fieldCount);
    return fields;
  }

  int DuplicateHandle() const {
    const int copy = ::fcntl(handle_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) throw Exception(SystemErrorText(errno, &name_));
    return copy;
  }

  // A file read with a layout may end in a part of a record: it is kept, and the user told.
  void KeepLeftover(std::uint64_t size, std::uint64_t recordSize) {
    content_.trailing.assign(static_cast<std::size_t>(size - pos_), '\0');
    if (::pread(handle_, content_.trailing.data(), content_.trailing.size(),
                static_cast<off_t>(pos_)) != static_cast<ssize_t>(content_.trailing.size())) {
      throw Exception("Bad file\r\n" + name_);
    }
    const std::string file = name_.substr(name_.rfind('/') + 1);
    content_.leftover = file + ": " + std::to_string(size - headerBytes_) + " bytes after the " +
                        std::to_string(headerBytes_) + " header bytes are not a whole number of " +
                        std::to_string(recordSize) + "-byte records (" +
                        std::to_string(content_.records->Count()) + " records and " +
                        std::to_string(content_.trailing.size()) + " bytes left).";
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
  const HeaderItems& format_;
  const std::vector<FieldDesc>& currentFields_;
  const std::size_t currentRecords_;
  const std::optional<std::uint64_t> layoutHeader_;
  std::uint64_t headerBytes_ = 0;
  RecordFileContent content_;
  int handle_ = kNoHandle;
  std::uint64_t pos_ = 0;  // bytes read so far
};

}  // namespace

RecordFileContent ReadRecordFile(const std::string& path, const HeaderItems& format,
                                 const std::vector<FieldDesc>& fields, std::size_t recordCount,
                                 std::optional<std::uint64_t> layoutHeader) {
  return RecordReader(path, format, fields, recordCount, layoutHeader).Run();
}

}  // namespace recedit
