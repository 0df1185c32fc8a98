/*
 * Builds the help texts from the option and command tables, so a new table row shows up here
 * without a change. HelpText lists the commands and the shared option groups; CommandHelpText
 * filters the same table down to one command's options. Both append to one string, and AppendItem
 * sets each name and its text in two columns through AppendWrapped.
 */
#include "cli_help.h"

#include "field_list.h"

namespace recedit::cli {
namespace {

// Descriptions start in this column, wrapped before kWidth; longer names put theirs on the next
// line.
constexpr std::size_t kTextColumn = 24;
constexpr std::size_t kWidth = 80;
constexpr std::string_view kIndent = "  ";

// text's words from column `column` on, further lines starting at `indent`.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column,
                   std::size_t indent) {
  bool first = true;
  while (!text.empty()) {
    // Blanks and line breaks both end a word and runs of them shrink to one blank, so a text may
    // be split freely in the source.
    const std::size_t space = text.find_first_of(" \n");
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    if (word.empty()) continue;
    // Lines stop at 79 columns: at column 70 a word of 8 characters still fits (70 + 1 + 8 = 79),
    // one of 9 wraps. A word longer than a line is not cut.
    if (!first && column + 1 + word.size() >= kWidth) {
      out.append("\n").append(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out.append(word);
    column += word.size();
    first = false;
  }
  out += '\n';
}

// "name  text", the text's words wrapped under its first line.
void AppendItem(std::string& out, std::string_view name, std::string_view text) {
  out.append(kIndent).append(name);
  std::size_t column = kIndent.size() + name.size();
  // At least two blanks stay between name and text. '  -o, --output OUT' ends at column 18 and is
  // padded by 6; '  --encoding latin1|utf-8' ends at 25, so its text starts on a new line. The
  // break also keeps the unsigned subtraction below from wrapping.
  if (column + 2 > kTextColumn) {
    out += '\n';
    column = 0;
  }
  out.append(kTextColumn - column, ' ');
  AppendWrapped(out, text, kTextColumn, kTextColumn);
}

std::string OptionNames(const OptionSpec& o) {
  std::string names;
  if (!o.shortName.empty()) names.append(o.shortName).append(", ");
  names.append(o.name);
  if (!o.value.empty()) names.append(" ").append(o.value);
  return names;
}

// The options of a group that the commands of `commands` take, under a heading.
void AppendOptions(std::string& out, std::string_view heading, OptionGroup group,
                   CommandSet commands) {
  std::string items;
  for (const OptionSpec& o : OptionTable()) {
    // General options have an empty command set, which no mask can match, so their group alone
    // decides.
    if (o.group == group && (group == OptionGroup::General || (o.commands & commands) != 0)) {
      AppendItem(items, OptionNames(o), o.help);
    }
  }
  // The guess command, for one, takes no layout options: the heading is left out with the empty
  // list.
  if (!items.empty()) out.append("\n").append(heading).append(":\n").append(items);
}

bool TakesFields(CommandSet commands) {
  // The row of --fields says which commands read a field list; layout and guess do not.
  const OptionSpec* fields = FindOption("--fields");
  return fields && (fields->commands & commands) != 0;
}

void AppendFieldTypes(std::string& out) {
  out += "\nField types:\n";
  out += FieldKindsHelp(kIndent);
}

}  // namespace

std::string HelpText() {
  std::string out =
      "Usage: recedit-cli COMMAND [OPTION]... FILE...\n"
      "       recedit-cli COMMAND --help\n"
      "       recedit-cli --help | --version\n"
      "\n"
      "Turns files of fixed-length binary records into TSV or CSV tables and back,\n"
      "compares, counts and sorts their records, without a display. Records are\n"
      "streamed, so files of any size take little memory.\n"
      "\n"
      "Commands:\n";
  for (const CommandSpec& c : CommandTable()) {
    AppendItem(out, std::string(c.name) + " " + std::string(c.operands), c.summary);
  }
  // The set is 0 because AppendOptions ignores it for this group.
  AppendOptions(out, "General options", OptionGroup::General, 0);
  constexpr CommandSet kAll = ~CommandSet{0};
  AppendOptions(out, "Layout options", OptionGroup::Layout, kAll);
  AppendOptions(out, "Header options", OptionGroup::Header, kAll);
  AppendFieldTypes(out);
  out +=
      "\nTables:\n"
      "  One line per record and one cell per field, after a title line with --header.\n"
      "  Cell texts are the file's bytes, shown as Latin-1.\n"
      "\n"
      "Exit codes:\n";
  AppendItem(out, "0", "success; diff: the files hold the same records");
  AppendItem(out, "1", "a problem with the data or a file; diff: the records differ");
  AppendItem(out, "2", "a usage error; diff: also a file that cannot be read");
  out += "\nExamples:\n";
  for (const CommandSpec& c : CommandTable()) {
    if (c.command == Command::Export || c.command == Command::Import) {
      out.append(kIndent).append(c.example).append("\n");
    }
  }
  out.append(kIndent).append("recedit-cli export --help\n");
  return out;
}

std::string CommandHelpText(Command command) {
  const CommandSpec& c = SpecOf(command);
  const CommandSet self = CommandBit(command);
  std::string out = "Usage: recedit-cli " + std::string(c.name) + " " + std::string(c.operands) +
                    " [OPTION]...\n\n";
  AppendWrapped(out, c.about, 0, 0);
  AppendOptions(out, "Options", OptionGroup::Command, self);
  AppendOptions(out, "Layout options", OptionGroup::Layout, self);
  AppendOptions(out, "Header options", OptionGroup::Header, self);
  if (TakesFields(self)) AppendFieldTypes(out);
  out.append("\nExample:\n").append(kIndent).append(c.example).append("\n");
  return out;
}

}  // namespace recedit::cli
