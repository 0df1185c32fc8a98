#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "field_desc.h"
#include "record_file_reader.h"
#include "sqlite_api.h"
#include "table_arguments.h"

namespace recedit::sql {

// The name of the module: CREATE VIRTUAL TABLE t USING recedit(file='…', layout='…').
inline constexpr const char* kModuleName = "recedit";

// A record file open for a table: its reader, with a readable header, and its fields, whose names
// become the columns' (unnamed ones c1, c2, …).
struct OpenedRecords {
  std::shared_ptr<const RecordFileReader> file;
  std::vector<FieldDesc> fields;
};

// Opens the record file a table's arguments name. Throws an exception whose message is the
// finished text for the user.
using RecordsOpener = std::function<OpenedRecords(const std::vector<TableArgument>& arguments)>;

// Makes the read-only module known to db: rowid is the record's index from 0, and a constraint
// on it reads only the records it can match. Returns SQLite's result code.
[[nodiscard]] int RegisterRecordModule(sqlite3* db, RecordsOpener opener);

}  // namespace recedit::sql
