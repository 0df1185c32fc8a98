#include "command_line.h"

namespace recedit {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      if (arg == "-h" || arg == "--help") {
        // The first of help and version wins, as with most tools.
        if (result.action == CommandLine::Action::Run) result.action = CommandLine::Action::Help;
      } else if (arg == "--version") {
        if (result.action == CommandLine::Action::Run) {
          result.action = CommandLine::Action::Version;
        }
      } else {
        // An unknown option is an error even after --help: the caller mistyped something.
        result.action = CommandLine::Action::Error;
        result.error = "unknown option '" + arg + "'";
        return result;
      }
    } else {
      result.files.push_back(arg);
    }
  }
  return result;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [OPTION]... [FILE]\n"
         "Edit a file of fixed-length binary records.\n"
         "\n"
         "FILE is opened at start-up; \".bin\" is added when its name has no extension.\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "  --             end of options: the next argument is FILE even if it starts with '-'\n";
}

int ExitStatusOf(CommandLine::Action action) {
  return action == CommandLine::Action::Error ? 2 : 0;
}

}  // namespace recedit
