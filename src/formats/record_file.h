#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document.h"
#include "progress.h"
#include "record_format.h"
#include "stored_records.h"

namespace recedit {

// What reading a record file gave. The table first takes fieldCount x recordCount (when
// reshaped), then the file's descriptors (when its field table passed), then the records in its
// data rows from row 1 on, growing when there are more of them.
struct RecordFileContent {
  bool reshaped = false;
  std::size_t fieldCount = 0;
  std::size_t recordCount = 0;
  std::optional<std::vector<FieldDesc>> fields;
  // The file's records, read when shown: column j + 1 shows field j.
  std::shared_ptr<const StoredRecords> records;
  // The records were read (the file name and "loaded" apply), maybe with problems.
  bool loaded = false;
  // The header's complaints, each a line of the "Errors in the binary file:" box.
  std::vector<std::string> problems;
  // Why reading stopped early: the text of an error box.
  std::optional<std::string> failure;
  // Read with a layout: its header bytes, and the bytes after the last whole record, which the
  // user is told of in leftover.
  std::string leading;
  std::string trailing;
  std::optional<std::string> leftover;
};

// Reads path under format. fields is the table's current layout, used where the file has no
// field table. Without a record-count item the count is the file's whole records; recordCount,
// the table's current one, stands in only where the header ends the read before the records
// could be counted. With layoutHeader (the table's fields come from a layout), a file without a
// field table starts with that many bytes of its own, and bytes after the last whole record are
// kept rather than refused. Only the header is read here: the records are read when they are
// shown, through the file kept open in records. Failures are in the result, never thrown.
[[nodiscard]] RecordFileContent ReadRecordFile(const std::string& path, const HeaderItems& format,
                                               const std::vector<FieldDesc>& fields,
                                               std::size_t recordCount,
                                               std::optional<std::uint64_t> layoutHeader = {});

// Throws Exception with the text for the user when the table shows records of a file that
// changed since it was opened: they are no longer what the table showed.
void CheckRecordsUnchanged(const Document& document);

// The records of the file a save of document just wrote to path under format, for the table to
// read from (Document::ReadFromSaved); null when they cannot be read as the table's.
[[nodiscard]] std::shared_ptr<const StoredRecords> ReadSavedRecords(const std::string& path,
                                                                    const HeaderItems& format,
                                                                    const Document& document);

// Writes the document's table under format to path, replacing it atomically. Throws Exception
// with the text for the user, or OperationCancelled when progress (records) asks to stop; the
// file on disk is then as it was.
void WriteRecordFile(const std::string& path, const HeaderItems& format, const Document& document,
                     const Progress& progress = {});

}  // namespace recedit
