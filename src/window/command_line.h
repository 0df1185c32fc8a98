#pragma once

#include <string>
#include <vector>

namespace recedit {

// What the command line asks for, decided before anything needs a display.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::vector<std::string> files;  // the arguments that are not options, in order
  std::string error;               // one line, for Action::Error
};

// Reads the arguments after the program name. "--" ends the options; "-" alone is a file name.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text that --help prints, ending with a line break.
[[nodiscard]] std::string UsageText(const std::string& program);

// The exit status for an action that ends the program before it starts: 0 for help and version,
// 2 for an error.
[[nodiscard]] int ExitStatusOf(CommandLine::Action action);

}  // namespace recedit
