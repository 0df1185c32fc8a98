/*
 * Turns the arguments, program name left out, into a CliOptions. ParseCommandLine first scans for
 * --help and the command's name, then matches each argument to a row of the option table and
 * stores its value, then checks operands and options against the command. Help, sql as the first
 * word and --version return early, so their results have not passed those checks. Wrong use found
 * here throws UsageError. The numbers of --length, --candidates, --column and guess's --header are
 * kept as text and not checked here.
 */
#include "cli_options.h"

#include <charconv>
#include <string_view>

#include "c_header_arguments.h"
#include "cli_option_table.h"
#include "code_page.h"
#include "exception.h"
#include "field_list.h"
#include "usage_error.h"

namespace recedit::cli {
namespace {

constexpr std::size_t kMaxIdLength = 32;
// A std::string, so that it can be added to a plain literal, as in "no command given" + kTryHelp.
const std::string kTryHelp = "; try 'recedit-cli --help'";

// One part of a version, from min to 255. The whole part must be digits: from_chars takes no sign
// or blank here, and the end test refuses what follows, so '1.2.3' fails on its minor part '2.3'.
// The full text comes in as what, for the message.
unsigned ParseByte(std::string_view text, unsigned min, const std::string& what) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < min ||
      value > 255) {
    throw UsageError("--file-version: '" + what +
                     "' is not MAJOR.MINOR (MAJOR 1 to 255, MINOR 0 to 255)");
  }
  return value;
}

void SetVersion(HeaderItems& format, const std::string& text) {
  const std::size_t dot = text.find('.');
  // Without a dot the empty part makes ParseByte throw, so the substr calls below have a real
  // position.
  if (dot == std::string::npos) ParseByte({}, 0, text);
  // Major starts at 1 because 0 in HeaderItems means no version item.
  format.versionMajor =
      static_cast<std::uint8_t>(ParseByte(std::string_view(text).substr(0, dot), 1, text));
  format.versionMinor =
      static_cast<std::uint8_t>(ParseByte(std::string_view(text).substr(dot + 1), 0, text));
}

Command CommandNamed(const std::string& name) {
  if (const CommandSpec* c = FindCommand(name)) return c->command;
  std::string names;
  for (const CommandSpec& c : CommandTable()) {
    // Gives 'info, export, ..., sql or guess'. The last row is known by its address, as the loop
    // runs over the table itself.
    names += (names.empty() ? "" : &c == &CommandTable().back() ? " or " : ", ");
    names += c.name;
  }
  throw UsageError("unknown command '" + name + "' (" + names + ")" + kTryHelp);
}

// Field numbers are typed from 1 and kept from 0: '3' gives 2. Zero is refused before the
// subtraction, which would wrap.
std::size_t ParseKey(const std::string& text) {
  std::size_t field = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), field);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || field == 0) {
    throw UsageError("--key: '" + text + "' is no field number (1 for the first field)");
  }
  return field - 1;
}

// The option an argument names: "--fields=u1" names --fields. nullptr for a file name.
const OptionSpec* OptionOf(const std::string& arg, std::optional<std::string>* attached,
                           std::optional<Command> command) {
  // A lone '-' is standard input and counts as a file name.
  if (arg.size() < 2 || arg[0] != '-') return nullptr;
  std::string name = arg;
  if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
    if (attached) *attached = name.substr(eq + 1);
    name.resize(eq);
  } else if ((name.starts_with("-I") || name.starts_with("-D")) && name.size() > 2) {
    // As the compiler takes them: "-Iinclude", "-DNAME=1".
    if (attached) *attached = name.substr(2);
    name.resize(2);
  }
  // With the command known, guess gets its own --header row.
  const OptionSpec* spec = FindOption(name, command);
  if (!spec) throw UsageError("unknown option '" + name + "'" + kTryHelp);
  return spec;
}

// For --help anywhere among the options: the command it asks about, if the line names one.
std::optional<Command> HelpRequest(const std::vector<std::string>& args, bool& asked) {
  std::optional<Command> command;
  // Stops at '--', after which words are files. Unknown options are passed over, so help is given
  // even on a line that would fail to parse.
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      asked = true;
    } else if (a.size() < 2 || a[0] != '-') {
      // Only the first command name counts; a later file that happens to be called 'sort' changes
      // nothing.
      if (!command && FindCommand(a)) command = FindCommand(a)->command;
    } else if (const OptionSpec* o = FindOption(a); o && !o->value.empty()) {
      // Without the skip, the value in '--id export' would pass for the command. '--id=export' is
      // not found by FindOption and needs no skip.
      ++i;  // its value
    }
  }
  return command;
}

// "export and import", "the layout command".
std::string CommandNames(CommandSet commands) {
  // Names come in table order: two read 'stats and sort', three or more get commas before the
  // final 'and'.
  std::vector<std::string_view> names;
  for (const CommandSpec& c : CommandTable()) {
    if (commands & CommandBit(c.command)) names.push_back(c.name);
  }
  if (names.size() == 1) return "the " + std::string(names[0]) + " command";
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions o;
  if (args.empty()) throw UsageError("no command given" + kTryHelp);
  bool help = false;
  // HelpRequest returns the command even when no help is asked for, and helpFor keeps it either
  // way; the loop below uses it to choose between rows of one name.
  o.helpFor = HelpRequest(args, help);
  if (help) return o;
  // The query and its tables have a grammar of their own (ParseSqlCommandLine).
  if (args[0] == "sql") {
    o.command = Command::Sql;
    return o;
  }

  // The command decides which of two options of one name is meant (guess --header N).
  const std::optional<Command> named = o.helpFor;
  std::vector<std::string> positional;
  std::vector<const OptionSpec*> given;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::optional<std::string> attached;
    const OptionSpec* spec = options ? OptionOf(args[i], &attached, named) : nullptr;
    if (!spec) {
      positional.push_back(args[i]);
      continue;
    }
    const std::string name(spec->name);
    if (name == "--") {
      // From here on each argument is an operand, so a file name may start with '-'.
      options = false;
      continue;
    }
    // --version before a command, or last, asks for the program's; after one it is the old name
    // of --file-version.
    const bool askVersion =
        args[i] == "-V" || (!attached && (positional.empty() || i + 1 >= args.size()));
    // 'info a.bin --version' asks for the program's version, 'info a.bin --version 1.2' gives the
    // file's.
    if (name == "--version" && askVersion) {
      o.command = Command::Version;
      return o;
    }
    given.push_back(spec);
    // The attached text if there is one, else the next argument, which is consumed by moving i. A
    // second call for the same option could take another argument, so a branch below calls it once
    // at most.
    const auto value = [&]() -> std::string {
      if (attached) return *attached;
      if (i + 1 >= args.size()) throw UsageError("option '" + name + "' needs a value" + kTryHelp);
      return args[++i];
    };
    // --version is a switch in the table, yet its old meaning takes a value, as in --version=1.2.
    if (spec->value.empty() && attached && name != "--version") {
      throw UsageError("option '" + name + "' takes no value" + kTryHelp);
    }
    // Made by the first header option, so an empty o.items tells that none was given; the check
    // against --settings depends on it.
    const auto items = [&]() -> HeaderItems& {
      if (!o.items) o.items.emplace();
      return *o.items;
    };

    if (name == "--output") {
      o.output = value();
    } else if (name == "--csv") {
      o.csv = true;
    } else if (name == "--encoding") {
      if (const std::string e = value(); !ParseTextEncoding(e, o.encoding)) {
        throw UsageError("--encoding: '" + e + "' is neither latin1 nor utf-8");
      }
    } else if (name == "--fields") {
      o.fields = ParseFieldList(value());
    } else if (name == "--key") {
      o.key = ParseKey(value());
    } else if (name == "--layout") {
      o.layout = value();
    } else if (name == "--ebcdic") {
      o.cHeader.copybookPage = CodePage::Ibm037;
    } else if (name == "--codepage") {
      const std::string page = value();
      const std::optional<CodePage> named = CodePageNamed(page);
      if (!named) throw UsageError(UnknownCodePageMessage(page));
      o.cHeader.copybookPage = *named;
    } else if (name == "--struct") {
      o.cHeader.structName = value();
    } else if (name == "--target") {
      o.cHeader.target = value();
    } else if (name == "--big-endian") {
      o.cHeader.bigEndian = true;
    } else if (name == "--header" && !spec->value.empty()) {
      // OptionOf picked the row by command, so the row's value text tells guess's --header N from
      // the title line switch.
      o.header = value();
    } else if (name == "--header") {
      o.headerLine = true;
    } else if (name == "--length") {
      o.length = value();
    } else if (name == "--candidates") {
      o.candidates = value();
    } else if (name == "--raw") {
      o.raw = true;
    } else if (name == "--c") {
      o.cStruct = value();
    } else if (name == "--copybook") {
      o.copybook = value();
    } else if (name == "--settings") {
      o.settings = value();
    } else if (name == "--id") {
      const std::string id = value();
      if (id.empty() || id.size() > kMaxIdLength) {
        throw UsageError("--id: the ID text has 1 to " + std::to_string(kMaxIdLength) +
                         " characters");
      }
      items().id = id;
    } else if (name == "--file-version") {
      SetVersion(items(), value());
    } else if (name == "--version") {
      o.warnings.push_back("--version MAJOR.MINOR is deprecated: use --file-version");
      // The row of --version has no commands and would pass the last check for any command; the
      // row of --file-version has the right set.
      given.back() = FindOption("--file-version");
      SetVersion(items(), value());
    } else if (name == "--header-length") {
      items().hasHeaderLength = true;
    } else if (name == "--field-table") {
      items().hasFieldTable = true;
    } else if (name == "--record-count") {
      items().hasRecordCount = true;
    } else if (name == "--column") {
      o.column = value();
    } else if (name == "--descending") {
      o.descending = true;
    } else if (name == "-I") {
      const std::string dir = value();
      if (dir.empty()) throw UsageError("-I needs a folder" + kTryHelp);
      o.cHeader.includeDirs.push_back(dir);
    } else if (name == "-D") {
      const std::string define = value();
      // A bad macro is a mistake on the command line, so it is reported as a usage error.
      try {
        CheckDefine(define);
      } catch (const Exception& e) {
        throw UsageError(e.what() + kTryHelp);
      }
      o.cHeader.defines.push_back(define);
    }
  }

  if (positional.empty()) throw UsageError("no command given" + kTryHelp);
  o.command = CommandNamed(positional[0]);
  const std::string& command = positional[0];
  if (positional.size() < 2) {
    throw UsageError(command + ": " + (o.command == Command::Import ? "TABLE" : "FILE") +
                     " is missing" + kTryHelp);
  }
  const std::size_t files = o.command == Command::Diff ? 2 : 1;
  // Only diff can get here with as many words as files: 'diff a.bin' has 2 and needs 3. For the
  // others a missing operand has already thrown above.
  if (positional.size() == files) throw UsageError(command + ": FILE B is missing" + kTryHelp);
  if (positional.size() > files + 1) {
    throw UsageError(command + ": unexpected argument '" + positional[files + 1] + "'" + kTryHelp);
  }
  o.input = positional[1];
  if (o.command == Command::Diff) {
    o.other = positional[2];
    if (o.input == "-" && o.other == "-") {
      throw UsageError("diff: only one of A and B can be '-' (standard input)");
    }
    if (o.output || o.csv) throw UsageError("diff: -o and --csv belong to export and import");
  } else if (o.key) {
    throw UsageError(command + ": --key belongs to diff" + kTryHelp);
  }
  if (o.fields && o.layout) throw UsageError("--fields and --layout cannot be mixed" + kTryHelp);
  if (o.command == Command::Layout && o.layout) {
    throw UsageError("layout: FILE is the layout; --layout belongs to the other commands" +
                     kTryHelp);
  }
  if (o.cStruct && o.command != Command::Layout) {
    throw UsageError("--c belongs to the layout command" + kTryHelp);
  }
  if (o.copybook && o.command != Command::Layout) {
    throw UsageError("--copybook belongs to the layout command" + kTryHelp);
  }
  if (o.copybook && o.cStruct) throw UsageError("--c and --copybook cannot be mixed" + kTryHelp);
  if (o.headerLine && o.command != Command::Export && o.command != Command::Import) {
    throw UsageError("--header belongs to export and import" + kTryHelp);
  }
  if (o.settings && o.items) {
    throw UsageError(
        "--settings cannot be mixed with --id, --file-version, --header-length, "
        "--field-table or --record-count");
  }
  if (o.command == Command::Layout && (o.output || o.csv)) {
    throw UsageError(
        "layout: the layout goes to standard output; -o and --csv belong to export "
        "and import" +
        kTryHelp);
  }
  if (o.command == Command::Info && (o.output || o.csv)) {
    throw UsageError("info: -o and --csv belong to export and import" + kTryHelp);
  }
  if (o.command == Command::Import) {
    if (!o.output) {
      throw UsageError(
          "import: the record file to write is missing: give -o FILE, or -o - for standard "
          "output");
    }
    if (!o.fields && !o.layout) {
      throw UsageError(
          "import: the layout to write is missing: give --fields, e.g. --fields s32,u4, or "
          "--layout FILE");
    }
  }
  const bool byColumn = o.command == Command::Stats || o.command == Command::Sort;
  if (byColumn && !o.column) throw UsageError(command + ": give the column with --column N");
  if (!byColumn && o.column) throw UsageError("--column belongs to stats and sort" + kTryHelp);
  if (o.descending && o.command != Command::Sort) {
    throw UsageError("--descending belongs to sort" + kTryHelp);
  }
  if (o.command == Command::Sort && !o.output) {
    throw UsageError(
        "sort: the record file to write is missing: give -o FILE, or -o - for "
        "standard output");
  }
  // Catches what the checks above leave, such as 'stats a.bin --column 1 --raw', from the sets in
  // the table: --raw has 24, stats is 64 and 24 & 64 is 0, so it is refused as belonging to export
  // and import. The checks above come first and so keep their own wording.
  for (const OptionSpec* spec : given) {
    if (spec->commands != 0 && (spec->commands & CommandBit(o.command)) == 0) {
      throw UsageError(std::string(spec->name) + " belongs to " + CommandNames(spec->commands) +
                       kTryHelp);
    }
  }
  return o;
}

}  // namespace recedit::cli
