#pragma once

#include <optional>
#include <string>
#include <vector>

#include "field_desc.h"
#include "record_format.h"

namespace recedit::cli {

enum class Command { Help, Version, Info, Export, Import, Diff, Stats, Sort };

// A command line, checked for its form (not yet against any file).
struct CliOptions {
  Command command = Command::Help;
  std::string input;                  // FILE (info, export) or TABLE (import; "-": standard input)
  std::string other;                  // diff: the second file
  std::optional<std::size_t> key;     // diff --key: the field records are matched on, from 0
  std::optional<std::string> output;  // -o
  bool csv = false;
  std::optional<std::vector<TFieldDesc>> fields;
  std::optional<std::string> settings;  // --settings FILE
  // The header items given one by one (--id, --version, ...), when any was.
  std::optional<TRecordFormat> items;
  std::optional<std::string> column;  // --column N (stats, sort), N from 1
  bool descending = false;            // --descending (sort)
};

// Reads the arguments after the program's name. Throws UsageError with a one-line message.
[[nodiscard]] CliOptions ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
[[nodiscard]] std::string HelpText();

}  // namespace recedit::cli
