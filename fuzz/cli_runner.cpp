/*
 * Runs the command-line tool inside the fuzzing process and checks what it leaves behind. Each run
 * truncates the same capture file, so a caller must read or copy an export's output before the
 * next run.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "cli_run.h"
#include "fuzz_support.h"

namespace recedit::fuzz {

const std::string& StdoutPath() {
  static const std::string path = ScratchPath("stdout.txt");
  return path;
}

int RunTool(const std::vector<std::string>& args, std::string& err) {
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(StdoutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (in < 0 || out < 0) Finding("cannot open the tool's standard streams");
  std::ostringstream printed, errors;
  const std::string folder = ScratchPath("");
  cli::CliIo io{printed, errors, in, out, folder, "0"};
  const int code = cli::RunCli(args, io);
  ::close(in);
  ::close(out);
  err = errors.str();
  if (code < 0 || code > 2) Finding("an exit code other than 0, 1 or 2");
  return code;
}

void CheckNoTemporaryFile(const std::string& target) {
  const std::filesystem::path path(target);
  // The dot keeps the target itself from matching: for table.csv the prefix is "table.csv.". The
  // target needs a folder in its path, since iterating an empty parent path throws.
  const std::string prefix = path.filename().string() + ".";
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) {
      Finding("a temporary file was left beside the target");
    }
  }
}

}  // namespace recedit::fuzz
