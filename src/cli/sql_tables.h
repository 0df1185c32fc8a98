#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "record_table.h"
#include "table_arguments.h"

namespace recedit::cli {

// A table of the sql command: NAME=FILE and the layout and header options after it, as the
// arguments of its CREATE VIRTUAL TABLE (file=FILE first, then each option without its dashes).
struct SqlTable {
  std::string name;
  std::vector<sql::TableArgument> arguments;
};

// The sql command line: sql QUERY NAME=FILE [options] ... [--csv] [-o OUT options].
struct SqlCommandLine {
  std::string query;
  std::vector<SqlTable> tables;
  bool csv = false;
  std::optional<std::string> output;
  std::vector<sql::TableArgument> outputArguments;  // the layout and header options after -o
};

// Reads the arguments from "sql" on. Throws UsageError.
[[nodiscard]] SqlCommandLine ParseSqlCommandLine(const std::vector<std::string>& args);

// The command line of export that a table's arguments stand for, checked as export checks it
// (file=FILE is its file). Throws UsageError naming the argument.
[[nodiscard]] CliOptions TableOptions(const std::vector<sql::TableArgument>& arguments);
// The command line of import writing output with the layout and header options after -o.
[[nodiscard]] CliOptions OutputOptions(const std::vector<sql::TableArgument>& arguments,
                                       const std::string& output);

// What the editor reports about a file but reads past (a bad record count, a partial record),
// a line each.
using RecordWarnings = std::function<void(const std::string& line)>;

// Opens a table's record file: header items as its arguments give them, or as the editor's
// settings file in appDir chooses them. Warnings go to warn, when given.
[[nodiscard]] sql::RecordsOpener RecordFileOpener(std::string appDir, RecordWarnings warn = {});

}  // namespace recedit::cli
