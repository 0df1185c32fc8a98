// recedit-cli: record files to and from TSV and CSV, without a display.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The editor's settings file is looked for beside the executable, as the editor does.
  std::error_code ec;
  std::string appDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
  if (ec || appDir.empty()) appDir = ".";
  if (appDir.back() != '/') appDir += '/';
  recedit::cli::CliIo io{std::cout, std::cerr, 0, 1, appDir, RECEDIT_VERSION};
  const int code = recedit::cli::RunCli(args, io);
  std::cout.flush();
  return code;
}
