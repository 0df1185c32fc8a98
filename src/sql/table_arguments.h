#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recedit::sql {

// One argument of CREATE VIRTUAL TABLE … USING recedit(…): key=value, or a key alone.
struct TableArgument {
  std::string key;
  std::optional<std::string> value;
  bool operator==(const TableArgument&) const = default;
};

// The argument as SQLite hands it over: "key=value", "key = 'a ''b'''" or "key". A value in
// single or double quotes loses them and its doubled quotes. Throws std::invalid_argument for a
// text without a key.
[[nodiscard]] TableArgument ParseTableArgument(std::string_view text);

// The statement that makes table name over the arguments, each value an SQL string literal.
[[nodiscard]] std::string CreateTableStatement(const std::string& name,
                                               const std::vector<TableArgument>& arguments);

}  // namespace recedit::sql
