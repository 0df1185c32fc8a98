/*
 * Runs SQL over record files through an in-memory SQLite database. RecordDatabase opens it and
 * registers the record module, and Run executes set-up statements. QueryRows then prepares one
 * query, Next steps through it, and Text renders the current row's columns. SQLite failures become
 * SqlError, with the message copied into a string before the memory behind it is released.
 */
#include "sql_query.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "field_value.h"
#include "float_field.h"
#include "hex_field.h"

namespace recedit::sql {

RecordDatabase::RecordDatabase(RecordsOpener opener) {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle to release, and the destructor does not run when a
    // constructor throws.
    sqlite3_close(db_);
    throw SqlError(message);
  }
  if (RegisterRecordModule(db_, std::move(opener)) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw SqlError(message);
  }
}

// Every QueryRows on this database must be destroyed first: sqlite3_close refuses while a
// statement is not finalized.
RecordDatabase::~RecordDatabase() { sqlite3_close(db_); }

void RecordDatabase::Run(const std::string& statements) {
  char* error = nullptr;
  if (sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return;
  const std::string message = error ? error : sqlite3_errmsg(db_);
  sqlite3_free(error);
  throw SqlError(message);
}

QueryRows::QueryRows(const RecordDatabase& db, const std::string& query) : db_(db.Handle()) {
  const char* tail = nullptr;
  // SQLite compiles the first statement and leaves tail just past it.
  if (sqlite3_prepare_v2(db_, query.data(), static_cast<int>(query.size()), &statement_, &tail) !=
      SQLITE_OK) {
    throw SqlError(sqlite3_errmsg(db_));
  }
  const std::string_view rest(tail, static_cast<std::size_t>(query.data() + query.size() - tail));
  // Blank text or a lone comment prepares successfully but yields no statement.
  if (!statement_) throw SqlError("the query is empty");
  // "SELECT 1; " passes, since blanks and semicolons alone remain; "SELECT 1; SELECT 2" does not.
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    sqlite3_finalize(statement_);
    throw SqlError("give one statement, not several");
  }
  for (int j = 0; j < ColumnCount(); ++j) {
    // Null for an expression such as a sum, which therefore prints as a double.
    const char* declared = sqlite3_column_decltype(statement_, j);
    singleFloat_.push_back(declared && std::strcmp(declared, kSingleFloatType) == 0);
  }
}

QueryRows::~QueryRows() { sqlite3_finalize(statement_); }

int QueryRows::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string QueryRows::ColumnName(int j) const { return sqlite3_column_name(statement_, j); }

bool QueryRows::Next() {
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      throw SqlError(sqlite3_errmsg(db_));
  }
}

bool QueryRows::IsNull(int j) const { return sqlite3_column_type(statement_, j) == SQLITE_NULL; }

std::string_view QueryRows::Text(int j, std::string& scratch) const {
  switch (sqlite3_column_type(statement_, j)) {
    case SQLITE_INTEGER: {
      // The longest int64 text, -9223372036854775808, takes 20 characters.
      scratch.resize(24);
      const auto end = std::to_chars(scratch.data(), scratch.data() + scratch.size(),
                                     sqlite3_column_int64(statement_, j))
                           .ptr;
      return {scratch.data(), static_cast<std::size_t>(end - scratch.data())};
    }
    case SQLITE_FLOAT: {
      const double value = sqlite3_column_double(statement_, j);
      scratch.resize(kFloatTextRoom);
      const auto single = static_cast<float>(value);
      // A 4-byte 0.1 reaches SQL widened to 0.10000000149011612; narrowing it back loses nothing,
      // so it can print as 0.1. A value that does not survive the round trip keeps its 8-byte
      // text.
      if (singleFloat_[static_cast<std::size_t>(j)] && static_cast<double>(single) == value) {
        return FormatFloat(std::bit_cast<std::uint32_t>(single), 4, scratch.data());
      }
      return FormatFloat(std::bit_cast<std::uint64_t>(value), 8, scratch.data());
    }
    case SQLITE_TEXT: {
      // Fetched before the byte count, because this call may convert the value and change its
      // length. The view lasts until the next step.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, j));
      return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, j))};
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, j));
      const auto n = static_cast<std::size_t>(sqlite3_column_bytes(statement_, j));
      // Two hex digits per byte.
      scratch.resize(2 * n);
      FormatHex(bytes, n, scratch.data());
      return scratch;
    }
    default:
      return {};
  }
}

}  // namespace recedit::sql
