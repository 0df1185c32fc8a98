#pragma once

#include <memory>

#include "cli_options.h"
#include "file_records.h"
#include "record_file_reader.h"

namespace recedit::cli {

// Opens the record file of info or export under format (options.input; "-": standard input,
// stdinFd, copied to a temporary file unless it is a file): the file's field table or --fields
// gives the layout, and a --fields that differs from the field table is refused. Throws
// UsageError without a layout, DataError or Exception when the file cannot be read.
[[nodiscard]] std::shared_ptr<RecordFileReader> OpenRecordInput(const CliOptions& options,
                                                                const HeaderItems& format,
                                                                int stdinFd);

// The records of reader (see RequireReadableRecords), read with the file's field table or the
// layout of options.
[[nodiscard]] std::shared_ptr<const FileRecords> RecordsOfInput(
    std::shared_ptr<const RecordFileReader> reader, const CliOptions& options);

// Throws DataError naming the file's header problems when its records cannot be read.
void RequireReadableRecords(const RecordFileReader& reader, const std::string& name);

// Throws DataError when the file ends in a partial record, which a write would lose, unless a
// layout of --layout reads the file: then, as in the editor, those bytes are kept.
void RequireWholeRecords(const RecordFileReader& reader, const CliOptions& options,
                         const HeaderItems& format);

// The editor's complaints about the file, each a line, with what it counts where it helps.
[[nodiscard]] std::vector<std::string> RecordProblems(const RecordFileReader& reader);

}  // namespace recedit::cli
