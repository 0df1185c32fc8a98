#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace recedit::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDataError = 1;
inline constexpr int kExitUsage = 2;

// Where a run reads and writes besides the files it is given.
struct CliIo {
  std::ostream& out;   // what info, --help and --version print
  std::ostream& err;   // one line per error or warning
  int inFd = 0;        // TABLE "-"
  int outFd = 1;       // export without -o
  std::string appDir;  // the executable's directory, ending with '/': the editor's settings
  std::string version;
};

// Runs the command line (the arguments after the program's name) and returns the exit code; out
// is flushed, and a failure to write it is reported on err and makes a success exit 1. Never
// throws.
[[nodiscard]] int RunCli(const std::vector<std::string>& args, CliIo& io);

}  // namespace recedit::cli
