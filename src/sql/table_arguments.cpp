/*
 * Converts table arguments between SQL text and TableArgument, in both directions. An argument as
 * SQLite passes it is split at its first '=' into a key and an optional value, and a list of
 * arguments becomes a CREATE VIRTUAL TABLE statement. Quoted and Unquoted undo each other, so a
 * value written here as a string literal reads back unchanged.
 */
#include "table_arguments.h"

#include <stdexcept>

namespace recedit::sql {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// text without its quotes, each doubled quote halved; text itself when it is not quoted.
std::string Unquoted(std::string_view text) {
  // A lone quote is too short to be a pair and stays as it is, as does text whose two ends differ.
  if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') ||
      text.back() != text.front()) {
    return std::string(text);
  }
  const char quote = text.front();
  std::string out;
  // The bounds leave out the outer quotes. 'a ''b''' gives a 'b': of each doubled quote the first
  // is copied and the second skipped.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    out += text[i];
    if (text[i] == quote && text[i + 1] == quote) ++i;
  }
  return out;
}

// text as an SQL identifier or string literal in quote, its own quotes doubled.
std::string Quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (const char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out + quote;
}

}  // namespace

TableArgument ParseTableArgument(std::string_view text) {
  const std::size_t eq = text.find('=');
  // Without '=' eq is npos, and substr(0, npos) takes the whole text as the key.
  TableArgument argument{std::string(Trimmed(text.substr(0, eq))), std::nullopt};
  if (argument.key.empty()) {
    throw std::invalid_argument("the argument '" + std::string(text) + "' has no name before '='");
  }
  // A key alone leaves value unset while "key=" sets it to an empty string, and
  // CreateTableStatement writes the two differently. Any further '=' belongs to the value.
  if (eq != std::string_view::npos) argument.value = Unquoted(Trimmed(text.substr(eq + 1)));
  return argument;
}

std::string CreateTableStatement(const std::string& name,
                                 const std::vector<TableArgument>& arguments) {
  std::string sql = "CREATE VIRTUAL TABLE temp." + Quoted(name, '"') + " USING recedit(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    sql += (i ? ", " : "") + arguments[i].key;
    if (arguments[i].value) sql += "=" + Quoted(*arguments[i].value, '\'');
  }
  return sql + ")";
}

}  // namespace recedit::sql
