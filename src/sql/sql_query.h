#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "record_table.h"

namespace recedit::sql {

// SQLite's message for a statement it refused or could not run.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A database in memory that knows the record module, for the queries of one command.
class RecordDatabase {
 public:
  // Throws SqlError when SQLite cannot open one.
  explicit RecordDatabase(RecordsOpener opener);
  RecordDatabase(const RecordDatabase&) = delete;
  RecordDatabase& operator=(const RecordDatabase&) = delete;
  ~RecordDatabase();

  // Runs statements that give no rows. Throws SqlError.
  void Run(const std::string& statements);
  [[nodiscard]] sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The rows of one query, a row at a time.
class QueryRows {
 public:
  // Throws SqlError for a query SQLite refuses, and for more than one statement.
  QueryRows(const RecordDatabase& db, const std::string& query);
  QueryRows(const QueryRows&) = delete;
  QueryRows& operator=(const QueryRows&) = delete;
  ~QueryRows();

  [[nodiscard]] int ColumnCount() const;
  [[nodiscard]] std::string ColumnName(int j) const;
  // Steps to the next row; false after the last. Throws SqlError.
  [[nodiscard]] bool Next();
  [[nodiscard]] bool IsNull(int j) const;
  // Column j of the row as export writes a field's text: integers in decimal, reals in the
  // shortest text that reads back (a 4-byte float field's value as that field's text), texts as
  // they are, blobs in hex; NULL is empty. A view of the row or of scratch.
  [[nodiscard]] std::string_view Text(int j, std::string& scratch) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  std::vector<bool> singleFloat_;  // the column is a 4-byte float field's
};

}  // namespace recedit::sql
