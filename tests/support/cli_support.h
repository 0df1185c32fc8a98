#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_run.h"
#include "record_bytes.h"
#include "temp_dir.h"

namespace recedit::testing {

// What one run of the command-line tool gave.
struct CliResult {
  int code = -1;
  std::string out;  // what info and --help print, and export's standard output
  std::string err;
};

// Runs recedit-cli in this process, in a temporary directory of its own (which also plays the
// executable's directory), with standard input read from stdinText.
class CliTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string Path(const std::string& name) const { return (dir / name).string(); }

  CliResult Run(const std::vector<std::string>& args, const std::string& stdinText = {}) {
    WriteFile(Path(".stdin"), stdinText);
    const int in = ::open(Path(".stdin").c_str(), O_RDONLY);
    const int out = ::open(Path(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::ostringstream printed, errors;
    cli::CliIo io{printed, errors, in, out, dir.string() + "/", "9.9.9"};
    CliResult r;
    r.code = cli::RunCli(args, io);
    ::close(in);
    ::close(out);
    r.out = printed.str() + ReadFile(Path(".stdout"));
    r.err = errors.str();
    std::filesystem::remove(Path(".stdin"));
    std::filesystem::remove(Path(".stdout"));
    return r;
  }

  TempDir temp_{"recedit-cli-test"};
  const std::filesystem::path& dir = temp_.path;
};

// A random cell text that a field holds as the editor writes it: strings without a zero byte
// and below their length, with any other byte (tabs and line ends only when withBreaks).
inline std::string RandomCell(std::mt19937_64& random, const FieldDesc& field, bool withBreaks) {
  if (field.type == FieldType::Unsigned) {
    std::uint64_t value = random();
    if (field.length < 8) value &= (std::uint64_t{1} << (8 * field.length)) - 1;
    if (random() % 4 == 0) value %= 10;
    return std::to_string(value);
  }
  const std::size_t length = random() % field.length;  // at most Length - 1
  static const std::string specials = "\t\r\n,\" ";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned pick = random() % 8;
    if (pick == 0 && withBreaks) {
      text.push_back(specials[random() % specials.size()]);
    } else if (pick == 1) {
      text.push_back(static_cast<char>(0x80 + random() % 128));  // high bytes pass unchanged
    } else {
      char c = static_cast<char>(' ' + random() % 95);
      text.push_back(c);
    }
  }
  return text;
}

}  // namespace recedit::testing
