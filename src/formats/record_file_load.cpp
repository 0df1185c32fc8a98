#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "exception.h"
#include "file_records.h"
#include "record_file.h"
#include "record_file_reader.h"
#include "record_header.h"

namespace recedit {
namespace {

std::string TooManyRecordsText() {
  return "too many Records (a table holds at most " + std::to_string(kMaxTableRecords) + ")";
}

// One read of a file's header into the content the table takes; the records stay in the file,
// read through the reader handed over with them.
class RecordFileLoad {
 public:
  RecordFileLoad(const HeaderItems& format, const std::vector<FieldDesc>& fields,
                 std::size_t recordCount, std::optional<std::uint64_t> layoutHeader)
      : format_(format),
        currentFields_(fields),
        currentRecords_(recordCount),
        layoutHeader_(format.hasFieldTable ? std::nullopt : layoutHeader) {}

  RecordFileContent Run(const std::string& path) {
    try {
      ReadFile(path);
    } catch (const Exception& e) {
      content_.failure = e.what();
    } catch (const std::bad_alloc&) {
      // Part of a file is no table to show: the one open stays as it was.
      content_ = RecordFileContent{};
      content_.failure = kOutOfMemoryText;
    }
    return std::move(content_);
  }

 private:
  void Record(const std::string& line) { content_.problems.push_back(line); }

  // Header and records; returns early where a complaint ends the read.
  void ReadFile(const std::string& path) {
    // Opening before anything else: a file that cannot be read fails with the table untouched.
    const auto file = std::make_shared<RecordFileReader>(path);
    try {
      file->ReadHeader(format_, currentFields_, currentRecords_, layoutHeader_.value_or(0));
    } catch (const Exception&) {
      content_.problems = file->Header().problems;
      throw;
    }
    RecordHeader header = file->Header();
    content_.problems = std::move(header.problems);
    content_.reshaped = header.sized;
    content_.fieldCount = header.fieldCount;
    content_.recordCount = header.recordCount;
    content_.fields = std::move(header.fields);
    content_.leading = std::move(header.leading);
    if (!header.readable) return;

    const std::uint64_t wholeRecords = file->WholeRecords();
    if (wholeRecords > kMaxTableRecords) return Record(TooManyRecordsText());
    // Without a count item the file's own records are the count: the table takes no rows of
    // the one shown before, which a save would write as records the file never had.
    if (!format_.hasRecordCount) content_.recordCount = static_cast<std::size_t>(wholeRecords);

    content_.loaded = true;
    content_.records = std::make_shared<FileRecords>(file, LayoutFields());
    if (file->PartialBytes() != 0) {
      // What reading the partial record would say; the read ends there, before the count is
      // checked.
      if (!layoutHeader_)
        throw Exception("Bad file\r\n" + path + "\r\n" + PartialRecordText(*file));
      KeepLeftover(*file);
    }
    if (format_.hasRecordCount && wholeRecords != header.recordCount) Record("bad Records Count");
  }

  // The descriptors the records are decoded with: the file's own table, or the table's.
  std::vector<FieldDesc> LayoutFields() const {
    if (content_.fields) return *content_.fields;
    std::vector<FieldDesc> fields = currentFields_;
    fields.resize(content_.fieldCount);
    return fields;
  }

  // A file read with a layout may end in a part of a record: it is kept, and the user told.
  void KeepLeftover(const RecordFileReader& file) {
    content_.trailing = file.ReadPartialRecord();
    const std::uint64_t headerBytes = file.Header().bytes;
    const std::string& path = file.Path();
    const std::string name = path.substr(path.rfind('/') + 1);
    content_.leftover = name + ": " + std::to_string(file.FileSize() - headerBytes) +
                        " bytes after the " + std::to_string(headerBytes) +
                        " header bytes are not a whole number of " +
                        std::to_string(file.Header().layout.recordSize) + "-byte records (" +
                        std::to_string(file.WholeRecords()) + " records and " +
                        std::to_string(content_.trailing.size()) + " bytes left).";
  }

  const HeaderItems& format_;
  const std::vector<FieldDesc>& currentFields_;
  const std::size_t currentRecords_;
  const std::optional<std::uint64_t> layoutHeader_;
  RecordFileContent content_;
};

}  // namespace

std::shared_ptr<const StoredRecords> ReadSavedRecords(const std::string& path,
                                                      const HeaderItems& format,
                                                      const Document& document) {
  try {
    const auto file = std::make_shared<RecordFileReader>(path);
    if (format.hasFieldTable && !document.LeadingBytes().empty()) return nullptr;
    file->ReadHeader(format, document.Fields(), static_cast<std::size_t>(document.RowCount() - 1),
                     document.LeadingBytes().size());
    const RecordHeader& header = file->Header();
    if (!header.readable || !header.problems.empty() ||
        (header.fields && *header.fields != document.Fields())) {
      return nullptr;
    }
    return std::make_shared<FileRecords>(file, document.Fields());
  } catch (const Exception&) {
    return nullptr;
  }
}

RecordFileContent ReadRecordFile(const std::string& path, const HeaderItems& format,
                                 const std::vector<FieldDesc>& fields, std::size_t recordCount,
                                 std::optional<std::uint64_t> layoutHeader) {
  return RecordFileLoad(format, fields, recordCount, layoutHeader).Run(path);
}

}  // namespace recedit
