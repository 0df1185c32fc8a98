#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace recedit::cli {

enum class Command { Help, Version, Info, Export, Import, Diff, Stats, Sort, Layout, Sql, Guess };

// A set of commands, one bit per Command.
using CommandSet = unsigned;
[[nodiscard]] constexpr CommandSet CommandBit(Command c) { return 1u << static_cast<unsigned>(c); }

// The groups options are listed in, in this order.
enum class OptionGroup { General, Command, Layout, Header };

// One option of the command line: what the parser accepts, --help prints and the man page and
// the completion list.
struct OptionSpec {
  std::string_view name;       // "--fields"
  std::string_view shortName;  // "-o", or empty
  std::string_view value;      // "LIST"; empty for an option without a value
  OptionGroup group;
  CommandSet commands;    // the commands it belongs to; 0 for the general options
  std::string_view help;  // one paragraph
};

// A command: its operands and the texts of its help.
struct CommandSpec {
  Command command;
  std::string_view name;      // "export"
  std::string_view operands;  // "FILE"
  std::string_view summary;   // one line for the list of commands
  std::string_view about;     // the paragraph of its own --help
  std::string_view example;   // one command line
};

[[nodiscard]] std::span<const OptionSpec> OptionTable();
[[nodiscard]] std::span<const CommandSpec> CommandTable();

// The option named "--fields" or "-o"; nullptr for any other name. Where commands give one name
// options of their own (--header), the one that command takes.
[[nodiscard]] const OptionSpec* FindOption(std::string_view name,
                                           std::optional<Command> command = std::nullopt);
// The command named "export"; nullptr for any other name.
[[nodiscard]] const CommandSpec* FindCommand(std::string_view name);
[[nodiscard]] const CommandSpec& SpecOf(Command command);

}  // namespace recedit::cli
