/*
 * Turns the sql command's words and a table's arguments into command lines of export and import,
 * so that ParseCommandLine checks them by its own rules. ParseSqlCommandLine sorts the words into
 * the query, the tables and the output's arguments; OptionWords later puts the dashes back for
 * TableOptions and OutputOptions. RecordFileOpener returns a function that takes a table's
 * arguments through TableOptions, the layout and the choice of header items to a reader and its
 * fields.
 */
#include "sql_tables.h"

#include <cctype>

#include "cli_commands.h"
#include "exception.h"
#include "record_input.h"
#include "usage_error.h"

namespace recedit::cli {
namespace {

// The options a table or the output takes: its layout and its header items.
const OptionSpec* TableOption(const std::string& name) {
  const OptionSpec* spec = FindOption(name);
  // An option of another group counts as unknown here, so callers refuse it with their own
  // message.
  if (spec && (spec->group == OptionGroup::Layout || spec->group == OptionGroup::Header)) {
    return spec;
  }
  return nullptr;
}

// "--fields", "-I": the option an argument's key names.
std::string OptionName(const std::string& key) { return (key.size() == 1 ? "-" : "--") + key; }

// The arguments as the options of a command line, before its operands.
std::vector<std::string> OptionWords(const std::vector<sql::TableArgument>& arguments,
                                     std::string* file) {
  std::vector<std::string> words;
  for (const sql::TableArgument& a : arguments) {
    // Without a file pointer, as for the output, file= gets no special treatment. A repeated file=
    // overwrites the earlier one.
    if (file && a.key == "file") {
      if (!a.value || a.value->empty()) throw UsageError("file= needs the record file's name");
      *file = *a.value;
      continue;
    }
    const std::string name = OptionName(a.key);
    const OptionSpec* spec = TableOption(name);
    if (!spec) {
      throw UsageError("unknown argument '" + a.key +
                       "': a table takes file= and the layout and header options without their "
                       "dashes (layout=, fields=, struct=, target=, field-table, ...)");
    }
    // An empty spec->value marks an option that takes no value, so the two sides differ when a
    // value is given needlessly or is missing.
    if (spec->value.empty() != !a.value) {
      throw UsageError(a.key + (a.value ? " takes no value" : "= needs a value"));
    }
    words.push_back(name);
    if (a.value) words.push_back(*a.value);
  }
  return words;
}

bool IsTableName(const std::string& name) {
  // The casts matter: isdigit and isalnum are undefined for a negative char, which a byte from
  // 0x80 on can be.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// The records of a table's arguments: a reader with a readable header and the named fields.
sql::OpenedRecords OpenRecords(const std::vector<sql::TableArgument>& arguments,
                               const std::string& appDir, const RecordWarnings& warn) {
  CliOptions options = TableOptions(arguments);
  // SQL sees values: a layout's display formats do not apply.
  options.raw = true;
  LoadLayoutOption(options);
  const HeaderItems format = ChooseFormat(options, appDir);
  std::shared_ptr<RecordFileReader> file = OpenRecordInput(options, format, -1);
  RequireReadableRecords(*file, options.input);
  if (warn) {
    for (const std::string& p : RecordProblems(*file)) warn(options.input + ": " + p);
  }
  std::vector<FieldDesc> fields = options.fields.value_or(std::vector<FieldDesc>{});
  // Fields named by the options win over the header's entries. They are copied here because the
  // next line gives file away.
  if (fields.empty() && file->Header().entries) fields = *file->Header().entries;
  return sql::OpenedRecords{RecordsOfInput(std::move(file), options), std::move(fields)};
}

}  // namespace

SqlCommandLine ParseSqlCommandLine(const std::vector<std::string>& args) {
  SqlCommandLine line;
  // Points into line. Growing line.tables can move its elements, so current is set again after
  // each push_back.
  std::vector<sql::TableArgument>* current = nullptr;
  bool query = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The first word is the query even when it starts with a dash.
    if (!query) {
      line.query = a;
      query = true;
      continue;
    }
    // A lone "-" is not taken as an option and ends at the NAME=FILE check.
    if (a.size() > 1 && a[0] == '-') {
      std::string name = a;
      std::optional<std::string> attached;
      // Splits an attached value off: "--fields=x" gives "--fields" and "x", "-Ix" gives "-I" and
      // "x".
      if (const std::size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
        attached = a.substr(eq + 1);
        name.resize(eq);
      } else if ((a.starts_with("-I") || a.starts_with("-D")) && a.size() > 2) {
        attached = a.substr(2);
        name.resize(2);
      }
      const OptionSpec* spec = FindOption(name);
      // Without an attached value this consumes the next word by advancing i, so it must run at
      // most once per option.
      const auto value = [&]() -> std::string {
        if (attached) return *attached;
        if (i + 1 >= args.size()) throw UsageError("sql: option '" + name + "' needs a value");
        return args[++i];
      };
      if (spec && spec->name == "--csv") {
        line.csv = true;
      } else if (spec && spec->name == "--output") {
        line.output = value();
        current = &line.outputArguments;
      } else if (spec && TableOption(std::string(spec->name))) {
        if (!current) {
          throw UsageError("sql: " + name +
                           " belongs to a table: give it after the table's NAME=FILE, or after "
                           "-o OUT for the record file written");
        }
        // The key is the spec's own name rather than the spelling typed, less its dashes:
        // "--fields" becomes "fields" and "-I" becomes "I", which OptionName reverses.
        const std::string key(std::string_view(spec->name).substr(spec->name[1] == '-' ? 2 : 1));
        current->push_back(
            {key, spec->value.empty() ? std::nullopt : std::optional<std::string>(value())});
      } else {
        throw UsageError("sql: unknown option '" + name + "'; try 'recedit-cli sql --help'");
      }
      continue;
    }
    // Only the first '=' splits, so "t=a=b" is table t with the file "a=b".
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (eq == std::string::npos || !IsTableName(name) || eq + 1 == a.size()) {
      throw UsageError("sql: '" + a +
                       "' is no NAME=FILE: a table's name (letters, digits and _), '=' and its "
                       "record file");
    }
    line.tables.push_back({name, {{"file", a.substr(eq + 1)}}});
    current = &line.tables.back().arguments;
  }
  if (!query) throw UsageError("sql: QUERY is missing; try 'recedit-cli sql --help'");
  if (line.tables.empty()) throw UsageError("sql: give at least one table as NAME=FILE");
  return line;
}

CliOptions TableOptions(const std::vector<sql::TableArgument>& arguments) {
  std::string file;
  std::vector<std::string> words{"export"};
  for (std::string& w : OptionWords(arguments, &file)) words.push_back(std::move(w));
  if (file.empty()) throw UsageError("file= is missing: give the record file's name");
  if (file == "-") throw UsageError("file='-': a table's records are read from a file");
  // The "--" ends the options, so a file name that starts with a dash is still read as the
  // operand.
  words.insert(words.end(), {"--", file});
  return ParseCommandLine(words);
}

CliOptions OutputOptions(const std::vector<sql::TableArgument>& arguments,
                         const std::string& output) {
  std::vector<std::string> words{"import", "-o", output};
  for (std::string& w : OptionWords(arguments, nullptr)) words.push_back(std::move(w));
  words.insert(words.end(), {"--", "-"});
  try {
    return ParseCommandLine(words);
  } catch (const UsageError& e) {
    std::string message = e.what();
    // Drops the 8 characters of "import: ", since the user typed sql and not import.
    if (message.starts_with("import: ")) message.erase(0, 8);
    throw UsageError("sql -o: " + message);
  }
}

sql::RecordsOpener RecordFileOpener(std::string appDir, RecordWarnings warn) {
  // The function owns appDir and warn, so it can outlive this call.
  return [appDir = std::move(appDir),
          warn = std::move(warn)](const std::vector<sql::TableArgument>& arguments) {
    try {
      return OpenRecords(arguments, appDir, warn);
    } catch (const Exception& e) {
      throw DataError(OneLine(e.what()));
    }
  };
}

}  // namespace recedit::cli
