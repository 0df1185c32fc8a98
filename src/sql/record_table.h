#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "field_desc.h"
#include "sqlite_api.h"
#include "stored_records.h"
#include "table_arguments.h"

namespace recedit::sql {

// The name of the module: CREATE VIRTUAL TABLE t USING recedit(file='…', layout='…').
inline constexpr const char* kModuleName = "recedit";

// The records of a file open for a table (with a readable header), and its fields, whose names
// become the columns' (unnamed ones c1, c2, …).
struct OpenedRecords {
  std::shared_ptr<const StoredRecords> records;
  std::vector<FieldDesc> fields;
};

// Opens the record file a table's arguments name. Throws an exception whose message is the
// finished text for the user.
using RecordsOpener = std::function<OpenedRecords(const std::vector<TableArgument>& arguments)>;

// Makes the read-only module known to db: rowid is the record's index from 0, and a constraint
// on it reads only the records it can match. Returns SQLite's result code.
[[nodiscard]] int RegisterRecordModule(sqlite3* db, RecordsOpener opener);

}  // namespace recedit::sql
