/*
 * Holds the command line's vocabulary in two constant tables, one for options and one for
 * commands, and the lookups over them. ParseCommandLine finds options and commands here, and
 * HelpText and CommandHelpText print the same rows, so what is accepted and what is documented
 * come from one place. Command sets tie the tables together: an option's bits say which commands
 * take it. The lookups scan in table order, which matters where two rows share a name, and hand
 * out pointers and references into the tables, which stay valid while the program runs.
 */
#include "cli_option_table.h"

namespace recedit::cli {
namespace {

// Each set holds one bit, 1 shifted by the command's place in the enum: Info is 4, Export 8,
// Import 16, up to Guess at 1024. Sets are joined with |, so kExport | kImport is 24, and a
// command is tested with &. The values 1 and 2 belong to Help and Version, which no option row
// names.
constexpr CommandSet kInfo = CommandBit(Command::Info);
constexpr CommandSet kExport = CommandBit(Command::Export);
constexpr CommandSet kImport = CommandBit(Command::Import);
constexpr CommandSet kDiff = CommandBit(Command::Diff);
constexpr CommandSet kStats = CommandBit(Command::Stats);
constexpr CommandSet kSort = CommandBit(Command::Sort);
constexpr CommandSet kLayout = CommandBit(Command::Layout);
constexpr CommandSet kSql = CommandBit(Command::Sql);
constexpr CommandSet kGuess = CommandBit(Command::Guess);
// The commands that read or write record files.
constexpr CommandSet kRecords = kInfo | kExport | kImport | kDiff | kStats | kSort | kSql;

// The options in the order --help prints them within a group. A row with an empty value text is a
// switch: the parser refuses a value attached to it with '=', --version apart. A row alone does
// not make an option work: ParseCommandLine needs a branch for its name, or the option is accepted
// and stores nothing. --header has two rows, and the one without a value must stay first, because
// HelpRequest looks names up without a command: with guess's row first, 'import --header --help'
// would skip --help as a value.
constexpr OptionSpec kOptions[] = {
    {"--help", "-h", "", OptionGroup::General, 0,
     "this help; after a command, that command's usage, options and an example"},
    {"--version", "-V", "", OptionGroup::General, 0, "the program's version"},
    {"--", "", "", OptionGroup::General, 0,
     "the end of the options: what follows is a file even when it starts with '-'"},

    {"--output", "-o", "OUT", OptionGroup::Command, kExport | kImport | kSort | kSql,
     "the file to write, replaced only once it is complete; '-' is standard output "
     "(a record file then goes there once it is complete)"},
    {"--csv", "", "", OptionGroup::Command, kExport | kImport | kSql,
     "CSV instead of TSV (also chosen by a name ending in .csv)"},
    {"--encoding", "", "latin1|utf-8", OptionGroup::Command, kExport | kImport | kDiff | kStats,
     "how the cells' bytes travel as text: utf-8 (the default) writes bytes 0x80 to 0xFF as the "
     "UTF-8 of their Latin-1 characters and reads them back; latin1 takes every byte as it is"},
    {"--header", "", "", OptionGroup::Command, kExport | kImport,
     "export: a first line of the field names; import: the table's first line holds titles"},
    {"--raw", "", "", OptionGroup::Command, kExport | kImport,
     "numbers as they are, not in the display formats of the layout (hex, time, scale, enum)"},
    {"--key", "", "N", OptionGroup::Command, kDiff,
     "match records by the texts of field N (from 1), not by position"},
    {"--column", "", "N", OptionGroup::Command, kStats | kSort,
     "the field to count or to sort by, from 1"},
    {"--descending", "", "", OptionGroup::Command, kSort, "the largest first"},
    {"--length", "", "N", OptionGroup::Command, kGuess,
     "the record length in bytes: only the header and the fields are guessed"},
    {"--header", "", "N", OptionGroup::Command, kGuess,
     "the bytes before the first record: only the record length and the fields are guessed"},
    {"--candidates", "", "K", OptionGroup::Command, kGuess,
     "list the K best record lengths in the comments (default 2)"},
    {"--c", "", "NAME", OptionGroup::Command, kLayout,
     "a C header with a packed struct NAME, instead of a layout file"},
    {"--copybook", "", "NAME", OptionGroup::Command, kLayout,
     "a COBOL copybook of record NAME (level 01), instead of a layout file"},

    {"--fields", "", "LIST", OptionGroup::Layout, kRecords,
     "the layout, e.g. s32,u2,f8be: a field type a field (see Field types), needed when the "
     "file has no field table, and by import"},
    {"--layout", "", "FILE", OptionGroup::Layout, kRecords,
     "the layout from a layout file (.layout), a C header (.h) or a COBOL copybook (.cpy, .cob, "
     ".cbl), in place of --fields; "
     "it names the fields"},
    {"--ebcdic", "", "", OptionGroup::Layout, kRecords | kLayout,
     "the copybook's text and zoned fields are EBCDIC (code page 037)"},
    {"--codepage", "", "PAGE", OptionGroup::Layout, kRecords | kLayout,
     "the copybook's text and zoned fields are EBCDIC of this code page: 037, 1047 or 500"},
    {"--struct", "", "NAME", OptionGroup::Layout, kRecords | kLayout,
     "the struct of the C header, when it has several"},
    {"--target", "", "TRIPLE", OptionGroup::Layout, kRecords | kLayout,
     "the C header's target (default: the host's; also i386-linux-gnu, "
     "x86_64-windows-msvc, arm-linux-gnueabihf, aarch64-linux-gnu)"},
    {"--big-endian", "", "", OptionGroup::Layout, kRecords | kLayout,
     "every number of the C header's struct is big-endian"},
    {"-I", "", "DIR", OptionGroup::Layout, kRecords | kLayout,
     "a folder the C header's includes are searched in first (repeatable); then the system's "
     "include paths for the host's target, or the target's own installed folders "
     "(/usr/TRIPLE/include, /usr/include/TRIPLE)"},
    {"-D", "", "NAME[=VALUE]", OptionGroup::Layout, kRecords | kLayout,
     "a macro defined before the C header is read (repeatable)"},

    {"--settings", "", "FILE", OptionGroup::Header, kRecords,
     "the header items as the editor's settings file chooses them (default: the editor's own "
     "settings file, when there is one)"},
    {"--id", "", "TEXT", OptionGroup::Header, kRecords, "an ID text of 1 to 32 characters"},
    {"--file-version", "", "MAJOR.MINOR", OptionGroup::Header, kRecords,
     "a version item (MAJOR 1 to 255, MINOR 0 to 255)"},
    {"--header-length", "", "", OptionGroup::Header, kRecords, "a header length item"},
    {"--field-table", "", "", OptionGroup::Header, kRecords, "a field table"},
    {"--record-count", "", "", OptionGroup::Header, kRecords, "a record count item"},
};

// The commands in the order of the help's list and of the parser's 'unknown command' message. The
// long paragraph is wrapped when printed, so its line breaks here mean nothing. Help and Version
// have no row, as they are reached by options and not by a command name. The examples of export
// and import also appear in the general help. A new command needs its value in the enum, a row
// here and its bit in the sets of the options it takes.
constexpr CommandSpec kCommands[] = {
    {Command::Info, "info", "FILE", "the header items, the fields and the record count",
     "Prints the header items of FILE, its fields (named by --layout) and its record count; "
     "without a layout or a field table, the header items that fit the file and the records "
     "they give. "
     "FILE '-' reads standard input. What is wrong with the file is a warning on standard "
     "error, and the exit code is then 1.",
     "recedit-cli info items.bin --layout items.h"},
    {Command::Export, "export", "FILE", "the records as a TSV or CSV table",
     "Writes the records of FILE as a table, one line per record and one cell per field: TSV, "
     "or CSV with --csv or an OUT ending in .csv. Without -o, or with -o -, the table goes to "
     "standard output; FILE '-' reads standard input.",
     "recedit-cli export items.bin --layout items.layout --header -o items.csv"},
    {Command::Import, "import", "TABLE", "a TSV or CSV table to a record file",
     "Writes the records of TABLE (TSV, or CSV with --csv or a name ending in .csv; '-' reads "
     "standard input) to the record file OUT ('-': standard output), with the layout of "
     "--fields or --layout. "
     "Problems are reported as TABLE:LINE:FIELD, counting from 1, and then nothing is written.",
     "recedit-cli import items.csv --header --fields s24,u4 --field-table -o items.bin"},
    {Command::Diff, "diff", "A B", "the records of two files compared field by field",
     "Compares the records of A and B by position, or with --key N by the texts of field N "
     "(equal keys are paired in order), and writes one TAB-separated line per difference: "
     "changed A_RECORD B_RECORD FIELD A_TEXT B_TEXT, only-a A_RECORD, only-b B_RECORD "
     "(records and fields from 1). Exits 0 for the same records, 1 when they differ, 2 for a "
     "usage error or a file that cannot be read. One of A and B may be '-', standard input.",
     "recedit-cli diff old.bin new.bin --layout items.h --key 1"},
    {Command::Stats, "stats", "FILE", "the figures of one field",
     "Prints the figures of field N, one 'key: value' a line: records, empty, distinct ('~' "
     "before an estimate), for numbers min, max, sum and mean, then 'top: COUNT VALUE' lines, "
     "the most frequent first. Past 1,000,000 distinct values the counts are estimated: '~' "
     "before each, and a 'top error: N' line, the most a count may be below the truth. FILE '-' "
     "reads standard input.",
     "recedit-cli stats items.bin --layout items.layout --column 2"},
    {Command::Sort, "sort", "FILE", "the records sorted by one field",
     "Writes the records of FILE sorted by field N to OUT, as the editor sorts: numbers by "
     "value, strings and hex by their bytes, equal keys in their order. At most 256 MiB of "
     "records are kept in memory; the rest is sorted in runs in temporary files. FILE '-' "
     "reads standard input; with -o - the sorted file goes to standard output once it is "
     "complete.",
     "recedit-cli sort items.bin --field-table --column 2 --descending -o sorted.bin"},
    {Command::Layout, "layout", "FILE", "a C header as a layout file, or a layout as C",
     "Prints the layout file of a C header (FILE.h) or of a layout file; with --c NAME, a C "
     "header with a packed struct NAME and static_asserts of its size and offsets.",
     "recedit-cli layout items.h --struct item"},
    {Command::Sql, "sql", "QUERY NAME=FILE...", "an SQL query over record files",
     "Runs the SQLite query QUERY over tables of record files: each NAME=FILE makes table NAME, "
     "with the layout and header options that follow it (or the file's own field table); "
     "columns are named by the layout (unnamed ones c1, c2, ...) and rowid is the record's "
     "index from 0. Integers are INTEGER (unsigned ones above 2^63-1 TEXT), floats REAL (NaN "
     "becomes NULL), strings TEXT, hex a BLOB, packed and zoned decimals exact TEXT. The result "
     "is TSV with a title line, or CSV with --csv; with -o OUT and --fields or --layout after "
     "it, a record file, written only when every cell fits its field. An SQL error prints "
     "SQLite's message and the query, and exits 1.",
     "recedit-cli sql \"SELECT name, sum(price) FROM items GROUP BY name\" items=items.bin "
     "--layout items.layout"},
    {Command::Guess, "guess", "FILE", "a layout guessed from the bytes of a file",
     "Reads a sample of FILE (its start and a few thousand records spread over it, never the "
     "whole file) and prints a layout file for it: the record length, the header and the "
     "fields, with comments saying how sure the guess is and why. The other commands take the "
     "layout file as it stands. A file that shows no records (random bytes, text) gives 'no "
     "record structure found' and exit code 1.",
     "recedit-cli guess dump.bin > dump.layout"},
};

}  // namespace

// The span views the array itself, so callers may keep pointers to its rows, as the parser's list
// of given options does.
std::span<const OptionSpec> OptionTable() { return kOptions; }
// CommandNamed compares a row's address with that of back() to find the last name, which works
// because every call views the same array.
std::span<const CommandSpec> CommandTable() { return kCommands; }

// The first match wins unless command is given and a later row belongs to it. For --header and
// Guess the first row's set is 24 and 24 & 1024 is 0, so it is only remembered; the second row has
// the bit and is returned. For --key and Stats no row has the bit and the remembered one comes
// back, which lets the parser say whom the option belongs to instead of calling it unknown.
const OptionSpec* FindOption(std::string_view name, std::optional<Command> command) {
  const OptionSpec* found = nullptr;
  for (const OptionSpec& o : kOptions) {
    // The test for an empty short name keeps an empty name from matching the rows without one.
    if (o.name != name && (o.shortName.empty() || o.shortName != name)) continue;
    if (command && (o.commands & CommandBit(*command)) != 0) return &o;
    // General options have a set of 0 and come back through here even when a command is given.
    if (!found) found = &o;
  }
  return found;
}

// Names must match whole and in lower case, as the table has them: 'exp' and 'Export' give
// nullptr. HelpRequest relies on that to tell a command from a file name.
const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Searched by value, not indexed: the enum starts with Help and Version, so Info has the value 2
// but row 0.
const CommandSpec& SpecOf(Command command) {
  for (const CommandSpec& c : kCommands) {
    if (c.command == command) return c;
  }
  // Help and Version have no row and get the first one, info, so the reference is valid for them
  // too.
  return kCommands[0];
}

}  // namespace recedit::cli
