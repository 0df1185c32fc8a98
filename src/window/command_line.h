#pragma once

#include <optional>
#include <string>
#include <vector>

#include "c_header_layout.h"

namespace recedit {

// What the command line asks for, decided before anything needs a display.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::vector<std::string> files;  // the arguments that are not options, in order
  std::string error;               // one line, for Action::Error
  // --layout FILE, applied before the file opens; --struct, --target, --big-endian, -I and -D for
  // a C header.
  std::optional<std::string> layout;
  CHeaderOptions cHeader;
};

// Reads the arguments after the program name. "--" ends the options; "-" alone is a file name.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text that --help prints, ending with a line break.
[[nodiscard]] std::string UsageText(const std::string& program);

// The exit status for an action that ends the program before it starts: 0 for help and version,
// 2 for an error.
[[nodiscard]] int ExitStatusOf(CommandLine::Action action);

}  // namespace recedit
