#include "cli_options.h"

#include <charconv>
#include <string_view>

#include "c_header_arguments.h"
#include "exception.h"
#include "field_list.h"
#include "usage_error.h"

namespace recedit::cli {
namespace {

constexpr std::size_t kMaxIdLength = 32;
const std::string kTryHelp = "; try 'recedit-cli --help'";

unsigned ParseByte(std::string_view text, unsigned min, const std::string& what) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < min ||
      value > 255) {
    throw UsageError("--version: '" + what +
                     "' is not MAJOR.MINOR (MAJOR 1 to 255, MINOR 0 to 255)");
  }
  return value;
}

void SetVersion(HeaderItems& format, const std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) ParseByte({}, 0, text);
  format.VersionMajor =
      static_cast<std::uint8_t>(ParseByte(std::string_view(text).substr(0, dot), 1, text));
  format.VersionMinor =
      static_cast<std::uint8_t>(ParseByte(std::string_view(text).substr(dot + 1), 0, text));
}

Command CommandNamed(const std::string& name) {
  if (name == "info") return Command::Info;
  if (name == "export") return Command::Export;
  if (name == "import") return Command::Import;
  if (name == "diff") return Command::Diff;
  if (name == "stats") return Command::Stats;
  if (name == "sort") return Command::Sort;
  if (name == "layout") return Command::Layout;
  throw UsageError("unknown command '" + name +
                   "' (info, export, import, diff, stats, sort or layout)" + kTryHelp);
}

std::size_t ParseKey(const std::string& text) {
  std::size_t field = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), field);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || field == 0) {
    throw UsageError("--key: '" + text + "' is no field number (1 for the first field)");
  }
  return field - 1;
}

bool TakeSearchOption(const std::vector<std::string>& args, std::size_t& i, CHeaderOptions& o) {
  try {
    return TakeCHeaderSearchOption(args, i, o);
  } catch (const Exception& e) {
    throw UsageError(e.what() + kTryHelp);
  }
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions o;
  if (args.empty()) throw UsageError("no command given" + kTryHelp);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return o;
  }
  if (args.size() == 1 && args[0] == "--version") {
    o.command = Command::Version;
    return o;
  }

  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> attached;
    if (name.starts_with("--")) {
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        attached = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    const auto value = [&]() -> std::string {
      if (attached) return *attached;
      if (i + 1 >= args.size()) throw UsageError("option '" + name + "' needs a value" + kTryHelp);
      return args[++i];
    };
    const auto flag = [&] {
      if (attached) throw UsageError("option '" + name + "' takes no value" + kTryHelp);
    };
    const auto items = [&]() -> HeaderItems& {
      if (!o.items) o.items.emplace();
      return *o.items;
    };

    if (name == "-o" || name == "--output") {
      o.output = value();
    } else if (name == "--csv") {
      flag();
      o.csv = true;
    } else if (name == "--fields") {
      o.fields = ParseFieldList(value());
    } else if (name == "--key") {
      o.key = ParseKey(value());
    } else if (name == "--layout") {
      o.layout = value();
    } else if (name == "--struct") {
      o.cHeader.structName = value();
    } else if (name == "--target") {
      o.cHeader.target = value();
    } else if (name == "--big-endian") {
      flag();
      o.cHeader.bigEndian = true;
    } else if (name == "--header") {
      flag();
      o.headerLine = true;
    } else if (name == "--c") {
      o.cStruct = value();
    } else if (name == "--settings") {
      o.settings = value();
    } else if (name == "--id") {
      const std::string id = value();
      if (id.empty() || id.size() > kMaxIdLength) {
        throw UsageError("--id: the ID text has 1 to " + std::to_string(kMaxIdLength) +
                         " characters");
      }
      items().ID = id;
    } else if (name == "--version") {
      SetVersion(items(), value());
    } else if (name == "--header-length") {
      flag();
      items().HasHeaderLength = true;
    } else if (name == "--field-table") {
      flag();
      items().HasFieldTable = true;
    } else if (name == "--record-count") {
      flag();
      items().HasRecordCount = true;
    } else if (name == "--column") {
      o.column = value();
    } else if (name == "--descending") {
      flag();
      o.descending = true;
    } else if (TakeSearchOption(args, i, o.cHeader)) {
    } else if (name.size() > 1 && name[0] == '-') {
      throw UsageError("unknown option '" + name + "'" + kTryHelp);
    } else {
      positional.push_back(name);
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
  if (positional.size() == files) throw UsageError(command + ": FILE B is missing" + kTryHelp);
  if (positional.size() > files + 1) {
    throw UsageError(command + ": unexpected argument '" + positional[files + 1] + "'" + kTryHelp);
  }
  o.input = positional[1];
  if (o.command == Command::Diff) {
    o.other = positional[2];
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
  if (o.headerLine && o.command != Command::Export && o.command != Command::Import) {
    throw UsageError("--header belongs to export and import" + kTryHelp);
  }
  if (o.settings && o.items) {
    throw UsageError(
        "--settings cannot be mixed with --id, --version, --header-length, "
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
    if (!o.output) throw UsageError("import: the record file to write is missing: give -o FILE");
    if (*o.output == "-") throw UsageError("import: -o needs a file name, not standard output");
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
  if (o.command == Command::Sort && (!o.output || *o.output == "-")) {
    throw UsageError("sort: the record file to write is missing: give -o FILE");
  }
  return o;
}

std::string HelpText() {
  return R"(Usage:
  recedit-cli info FILE                     the header items, the fields and the record count;
                                            without a layout or a field table, the header
                                            items that fit the file and the records they give
  recedit-cli export FILE [-o OUT] [--csv]  the records as a table, to OUT or standard output
  recedit-cli import TABLE -o FILE [--csv]  a table (TSV or CSV; '-' reads standard input)
                                            to a record file
  recedit-cli diff A B [--key N]            the records of A and B compared field by field,
                                            by position or by the texts of field N (from 1)
  recedit-cli stats FILE --column N         the figures of field N (from 1): records, empty,
                                            distinct, min, max, sum, mean, the most frequent
  recedit-cli sort FILE -o OUT --column N [--descending]
                                            the records sorted by field N to OUT
  recedit-cli layout FILE [--c NAME]        the layout file of a C header (FILE.h), or with
                                            --c a C header with a packed struct NAME
  recedit-cli --help | --version

Options for all commands:
  --fields LIST      the layout, e.g. s32,u2,f8be: one item a field, a letter and its length
                     in bytes N ("be" after N: big-endian), needed when the file has no field
                     table, and by import:
)" + FieldKindsHelp("                       ") +
         R"(  --layout FILE      the layout from a layout file or a C header (a name ending in .h), in
                     place of --fields; names the fields
  --struct NAME      the struct of the C header, when it has several
  --target TRIPLE    the C header's target (default: the host's, )" +
         HostTarget() + R"(; also
                     i386-linux-gnu, x86_64-windows-msvc, arm-linux-gnueabihf, aarch64-linux-gnu)
  --big-endian       every number of the C header's struct is big-endian
  -I DIR             a folder the C header's includes are searched in first (repeatable);
                     then the system's include paths for the host's target, or the target's
                     own installed folders (/usr/TRIPLE/include, /usr/include/TRIPLE)
  -D NAME[=VALUE]    a macro defined before the C header is read (repeatable)
  --header           export: a first line of the field names; import: read and check one
  --settings FILE    the header items as the editor's settings file chooses them (default:
                     the editor's own settings file, when there is one)
  --id TEXT, --version MAJOR.MINOR, --header-length, --field-table, --record-count
                     the header items one by one, instead of --settings

Tables have one line per record and one cell per field, and a title line with --header. CSV is
chosen by --csv or a name ending in .csv; otherwise TSV. Problems are reported as
TABLE:LINE:FIELD, counting from 1.

diff writes one TAB-separated line per difference: changed A_RECORD B_RECORD FIELD A_TEXT
B_TEXT, only-a A_RECORD, only-b B_RECORD (records and fields from 1).

Exit codes: 0 success, 1 a problem with the data or a file, 2 a usage error. diff: 0 the
files hold the same records, 1 they differ, 2 a usage error or a file that cannot be read.
)";
}

}  // namespace recedit::cli
