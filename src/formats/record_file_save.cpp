#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "exception.h"
#include "field_codec.h"
#include "file_records.h"
#include "record_file.h"
#include "record_file_writer.h"
#include "record_layout.h"
#include "row_encoding.h"

namespace recedit {
namespace {

// Unchanged records are copied in runs of at most this many, each a single copy.
constexpr int kRecordsPerCopy = 65536;
// Shorter runs of records (a sorted table's) are gathered with the rows after them.
constexpr int kShortestCopy = 1024;
constexpr int kRowsPerReport = 8192;

// Writes the document's rows: runs of records shown as the file holds them are copied, the
// other rows encoded.
class DocumentSave {
 public:
  DocumentSave(const Document& document, RecordFileWriter& file, const Progress& progress)
      : doc_(document), encoder_(document), file_(file), progress_(progress) {}

  void WriteRecords() {
    const int rows = doc_.RowCount() - 1;
    const bool copies = doc_.ShowsFileLayout();
    const int gatherRows =
        copies ? static_cast<int>(std::max<std::uint64_t>(
                     1, kGatherBytes / std::max<std::uint64_t>(1, doc_.Source()->RecordSize())))
               : 0;
    int nextReport = kRowsPerReport;
    for (int r = 1; r <= rows; ++r) {
      // A copied run steps over many rows at once: the report is due once r passes the mark.
      if (r >= nextReport) {
        ReportProgress(progress_, static_cast<std::uint64_t>(r), rows);
        nextReport = r + kRowsPerReport;
      }
      if (const auto record = copies ? doc_.FileRecordOf(r) : std::nullopt) {
        const int run = doc_.FileRecordRun(r, std::min<int>(kRecordsPerCopy, rows - r + 1));
        if (run >= kShortestCopy || run == rows - r + 1) {
          file_.CopyRecords(*doc_.Source(), *record, static_cast<std::uint64_t>(run));
          r += run - 1;
        } else {
          doc_.FileRecordsOf(r, std::min(gatherRows, rows - r + 1), gathered_);
          file_.GatherRecords(*doc_.Source(), gathered_);
          r += static_cast<int>(gathered_.size()) - 1;
        }
        continue;
      }
      encoder_.Encode(doc_.RowAt(r), file_.NextRecord());
    }
    ReportProgress(progress_, static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(rows));
  }

 private:
  const Document& doc_;
  const RowEncoder encoder_;
  RecordFileWriter& file_;
  const Progress& progress_;
  std::vector<std::uint64_t> gathered_;  // the file records of the rows gathered next
};

}  // namespace

void CheckRecordsUnchanged(const Document& document) {
  const StoredRecords* source = document.Source();
  if (source && document.ShowsFileRecords() && !source->Unchanged()) {
    throw Exception(ChangedSinceOpenText(source->FilePath()));
  }
}

void WriteRecordFile(const std::string& path, const HeaderItems& format, const Document& document,
                     const Progress& progress) {
  CheckRecordsUnchanged(document);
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
    RecordFileWriter file(path, format, document.Fields(), document.LeadingBytes());
    const StoredRecords* source = document.Source();
    const std::uint64_t failedBefore = source ? source->FailedReads() : 0;
    DocumentSave(document, file, progress).WriteRecords();
    // A record the table shows that could not be read would be written empty.
    if (source && source->FailedReads() != failedBefore) {
      throw Exception(UnreadableRecordsText(*source));
    }
    file.Finish(document.TrailingBytes());
  } catch (const std::bad_alloc&) {
    throw Exception(kOutOfMemoryText);
  }
}

}  // namespace recedit
