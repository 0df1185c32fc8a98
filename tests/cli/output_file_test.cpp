// What import and export write, and what they leave, when the output cannot or may not be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli_support.h"

namespace recedit::testing {
namespace {

// --- an output that is the input -----------------------------------------------------------------

TEST_F(CliTest, ExportOntoItsOwnInputIsRefusedAndWritesNothing) {
  const std::string bytes = FileBytes().U(7, 2).U(8, 2).data;
  WriteFile(Path("f.bin"), bytes);
  std::filesystem::create_symlink(Path("f.bin"), Path("link.bin"));
  std::filesystem::create_hard_link(Path("f.bin"), Path("hard.bin"));
  for (const char* output : {"f.bin", "link.bin", "hard.bin"}) {
    const CliResult r = Run({"export", Path("f.bin"), "--fields", "u2", "-o", Path(output)});
    EXPECT_EQ(r.code, 1) << output;
    EXPECT_NE(r.err.find("is the file being read"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(Path("f.bin")), bytes);
    EXPECT_EQ(OtherFiles(dir, {"f.bin", "link.bin", "hard.bin"}), std::vector<std::string>{});
  }
  // Another file of the same name elsewhere is no reason to refuse.
  std::filesystem::create_directory(Path("other"));
  EXPECT_EQ(Run({"export", Path("f.bin"), "--fields", "u2", "-o", Path("other/f.bin")}).code, 0);
}

TEST_F(CliTest, ImportOntoItsOwnTableIsRefusedAndWritesNothing) {
  WriteFile(Path("t.tsv"), "7\n");
  const CliResult r = Run({"import", Path("t.tsv"), "--fields", "u1", "-o", Path("t.tsv")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("is the file being read"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(Path("t.tsv")), "7\n");
  // Standard input read from the file named by -o.
  const CliResult piped = Run({"import", "-", "--fields", "u1", "-o", Path(".stdin")}, "7\n");
  EXPECT_EQ(piped.code, 1);
  EXPECT_EQ(OtherFiles(dir, {"t.tsv"}), std::vector<std::string>{});
}

// --- a header-length item that cannot hold the header's length -----------------------------------

TEST_F(CliTest, ImportRefusesAFieldTableTheHeaderLengthCannotCount) {
  for (const char* count : {"--record-count", "--field-table"}) {
    for (const std::size_t fields : {std::size_t{16382}, std::size_t{16383}}) {
      std::string list = "u1", table = "1";
      for (std::size_t i = 1; i < fields; ++i) {
        list += ",u1";
        table += "\t1";
      }
      const CliResult r = Run({"import", "-", "-o", Path("out.bin"), "--fields", list,
                               "--header-length", "--field-table", count},
                              table + "\n");
      if (fields == 16382) {
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ReadFile(Path("out.bin")).substr(0, 2),
                  count[2] == 'r' ? "\xfe\xff" : "\xfc\xff");
        std::filesystem::remove(Path("out.bin"));
        continue;
      }
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err,
                "recedit-cli: The table has 16383 fields, but the header length of the file can "
                "count a field table of at most 16382. Nothing was saved.\n");
      EXPECT_EQ(OtherFiles(dir, {}), std::vector<std::string>{});
    }
  }
}

// --- interrupted runs ----------------------------------------------------------------------------

// The built tool run with signals at their defaults, as from a terminal; its streams go nowhere.
pid_t StartTool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  std::vector<char*> argv = {const_cast<char*>(RECEDIT_CLI_PATH)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(RECEDIT_CLI_PATH, argv.data());
  ::_exit(127);
}

// Waits until dir holds a name that starts with prefix while the tool runs; false only for a
// broken program.
bool AppearsIn(const std::filesystem::path& dir, const std::string& prefix, pid_t tool) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    if (int status = 0; ::waitpid(tool, &status, WNOHANG | WNOWAIT) == tool) return false;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename().string().starts_with(prefix)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

enum class Tool { Import, Export, Sort };

class InterruptTest : public CliTest,
                      public ::testing::WithParamInterface<std::tuple<Tool, int>> {};

TEST_P(InterruptTest, RemovesTheTemporaryFileAndEndsByTheSignal) {
  const auto [tool, signal] = GetParam();
  std::string input;
  std::vector<std::string> args;
  std::string waitFor;
  int writer = -1;
  if (tool == Tool::Import) {
    // A table from a pipe that stays open and empty: the tool waits for its next line.
    input = "pipe";
    ASSERT_EQ(::mkfifo(Path(input).c_str(), 0600), 0);
    writer = ::open(Path(input).c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "1\n", 2), 2);
    args = {"import", input, "-o", "out.bin", "--fields", "u1"};
    waitFor = "out.bin.";
  } else {
    // So many empty records (4 TB) that no machine exports or sorts them before the signal
    // arrives; the file is sparse and takes no room.
    input = "big.bin";
    WriteFile(Path(input), "");
    std::filesystem::resize_file(Path(input), std::uint64_t{65534} << 26);
    if (tool == Tool::Export) {
      args = {"export", input, "-o", "out.tsv", "--fields", "s65534"};
      waitFor = "out.tsv.";
    } else {
      // The signal comes once the first run of sorted records is being written beside the
      // output's own temporary file.
      args = {"sort", input, "-o", "out.bin", "--fields", "s65534", "--column", "1"};
      waitFor = "out.bin.sort-";
    }
  }
  const pid_t pid = StartTool(dir, args);
  ASSERT_GT(pid, 0);
  const bool started = AppearsIn(dir, waitFor, pid);
  ASSERT_EQ(::kill(pid, signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (writer >= 0) ::close(writer);
  EXPECT_TRUE(started);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  EXPECT_EQ(OtherFiles(dir, {input}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ImportExportAndSort, InterruptTest,
                         ::testing::Combine(::testing::Values(Tool::Import, Tool::Export,
                                                              Tool::Sort),
                                            ::testing::Values(SIGINT, SIGTERM)),
                         [](const auto& info) {
                           const Tool tool = std::get<0>(info.param);
                           return std::string(tool == Tool::Import   ? "Import"
                                              : tool == Tool::Export ? "Export"
                                                                     : "Sort") +
                                  (std::get<1>(info.param) == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace recedit::testing
