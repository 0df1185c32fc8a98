#pragma once

#include <optional>
#include <string>
#include <vector>

#include "c_header_layout.h"
#include "cli_option_table.h"
#include "field_desc.h"
#include "record_format.h"
#include "text_encoding.h"

namespace recedit::cli {

// A command line, checked for its form (not yet against any file).
struct CliOptions {
  Command command = Command::Help;
  std::optional<Command> helpFor;     // COMMAND --help
  std::string input;                  // FILE (info, export) or TABLE (import; "-": standard input)
  std::string other;                  // diff: the second file
  std::optional<std::size_t> key;     // diff --key: the field records are matched on, from 0
  std::optional<std::string> output;  // -o
  bool csv = false;
  TextEncoding encoding = TextEncoding::Utf8;  // --encoding: how cell texts travel
  std::optional<std::vector<FieldDesc>> fields;
  std::optional<std::string> layout;    // --layout FILE: a layout file or a C header
  CHeaderOptions cHeader;               // --struct, --target, --big-endian
  std::uint64_t headerBytes = 0;        // the layout's own header, once it is loaded
  bool headerLine = false;              // --header: the table's first line names the fields
  bool raw = false;                     // --raw: numbers, not the layout's display formats
  std::optional<std::string> cStruct;   // --c NAME (layout)
  std::optional<std::string> copybook;  // --copybook NAME (layout)
  std::optional<std::string> settings;  // --settings FILE
  // The header items given one by one (--id, --version, ...), when any was.
  std::optional<HeaderItems> items;
  std::optional<std::string> column;      // --column N (stats, sort), N from 1
  bool descending = false;                // --descending (sort)
  std::optional<std::string> length;      // guess --length N
  std::optional<std::string> header;      // guess --header N
  std::optional<std::string> candidates;  // guess --candidates K
  std::vector<std::string> warnings;      // what the command line does that is deprecated
};

// Reads the arguments after the program's name. Throws UsageError with a one-line message.
[[nodiscard]] CliOptions ParseCommandLine(const std::vector<std::string>& args);

}  // namespace recedit::cli
