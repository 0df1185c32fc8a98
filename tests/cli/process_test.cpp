// Runs the built recedit-cli as a process: its arguments, standard streams and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "cli_support.h"

namespace recedit::testing {
namespace {

struct ProcessResult {
  int code = -1;
  std::string out;
};

class ProcessTest : public CliTest {
 protected:
  // Runs a shell command line with the tool as $CLI; standard error goes to err.txt.
  ProcessResult Shell(const std::string& command) {
    const std::string line =
        "cd '" + dir.string() + "' && CLI='" RECEDIT_CLI_PATH "' && { " + command + "; } 2>err.txt";
    ProcessResult r;
    FILE* pipe = ::popen(line.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  std::string Err() { return ReadFile(Path("err.txt")); }
};

TEST_F(ProcessTest, ExportsToStandardOutputAndImportsFromStandardInput) {
  const ProcessResult imported = Shell(
      "printf 'ab\\t7\\ncd\\t65535\\n' | \"$CLI\" import - -o out.bin --fields s4,u2 "
      "--field-table");
  ASSERT_EQ(imported.code, 0) << Err();
  const ProcessResult exported = Shell("\"$CLI\" export out.bin --field-table");
  EXPECT_EQ(exported.code, 0) << Err();
  EXPECT_EQ(exported.out, "ab\t7\ncd\t65535\n");
  const ProcessResult csv =
      Shell("\"$CLI\" export out.bin --field-table -o out.csv && cat out.csv");
  EXPECT_EQ(csv.out, "ab,7\ncd,65535\n");
}

TEST_F(ProcessTest, ExitCodesAreZeroOneAndTwo) {
  EXPECT_EQ(Shell("\"$CLI\" --help").code, 0);
  EXPECT_EQ(Shell("\"$CLI\" --version").out, "recedit-cli " RECEDIT_VERSION "\n");
  EXPECT_EQ(Shell("\"$CLI\" export --bogus x").code, 2);
  EXPECT_EQ(Err(), "recedit-cli: unknown option '--bogus'; try 'recedit-cli --help'\n");
  EXPECT_EQ(Shell("\"$CLI\"").code, 2);
  EXPECT_EQ(Shell("\"$CLI\" info missing.bin --fields u1").code, 1);
  EXPECT_EQ(Err(), "recedit-cli: No such file or directory: 'missing.bin'\n");
}

TEST_F(ProcessTest, APipeGivenAsFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  // Opening a pipe without a writer would wait for one: the tool must not.
  const ProcessResult r = Shell("timeout 20 \"$CLI\" export pipe --fields u1");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(Err().find("is not a regular file"), std::string::npos) << Err();
}

TEST_F(ProcessTest, ImportProblemsGoToStandardErrorWithTheTablesName) {
  WriteFile(Path("t.tsv"), "a\t1\nb\t999\n");
  const ProcessResult r = Shell("\"$CLI\" import t.tsv -o out.bin --fields s4,u1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Err(),
            "t.tsv:2:2: 999 does not fit u1 (at most 255)\n"
            "recedit-cli: t.tsv: 1 problem; out.bin was not written\n");
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

struct FullOutputCase {
  const char* name;
  const char* command;  // after "$CLI", in a folder with f.h and f.bin and g.bin of two u2 records
  int code;
};

class FullOutputTest : public ProcessTest, public ::testing::WithParamInterface<FullOutputCase> {};

// Standard output on a full disk: what was printed is lost, which the exit code must say.
TEST_P(FullOutputTest, ReportsTheFailedWrite) {
  const FullOutputCase& c = GetParam();
  WriteFile(Path("f.bin"), FileBytes().U16(1).U16(2).data);
  WriteFile(Path("g.bin"), FileBytes().U16(1).U16(3).data);
  WriteFile(Path("f.h"), "struct s { int a; };\n");
  const ProcessResult r = Shell("\"$CLI\" " + std::string(c.command) + " > /dev/full");
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(Err(), "recedit-cli: No space left on device: 'standard output'\n");
}

INSTANTIATE_TEST_SUITE_P(
    EachCommand, FullOutputTest,
    ::testing::Values(FullOutputCase{"Help", "--help", 1},
                      FullOutputCase{"Version", "--version", 1},
                      FullOutputCase{"Info", "info f.bin --fields u2", 1},
                      FullOutputCase{"InfoOfTheFileAlone", "info f.bin", 1},
                      FullOutputCase{"Stats", "stats f.bin --fields u2 --column 1", 1},
                      FullOutputCase{"Layout", "layout f.h", 1},
                      FullOutputCase{"Export", "export f.bin --fields u2", 1},
                      // 1 would say that the files differ.
                      FullOutputCase{"Diff", "diff f.bin g.bin --fields u2", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Hex fields take two characters a byte, more than any number's text.
class HexExportTest : public ProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(HexExportTest, GivesEveryByteOfTheField) {
  const auto length = static_cast<std::uint16_t>(GetParam());
  HeaderItems format;
  format.HasFieldTable = true;
  WriteFile(Path("h.bin"),
            (Header(format, {{length, FieldType::Hex}}, 1).Text(std::string(length, '\x1b'))).data);
  std::string hex;
  for (int i = 0; i < length; ++i) hex += "1B";
  const ProcessResult r = Shell("\"$CLI\" export h.bin --field-table");
  EXPECT_EQ(r.code, 0) << Err();
  EXPECT_EQ(r.out, hex + "\n");
  const ProcessResult toFile = Shell("\"$CLI\" export h.bin --field-table -o h.tsv && cat h.tsv");
  EXPECT_EQ(toFile.code, 0) << Err();
  EXPECT_EQ(toFile.out, hex + "\n");
  EXPECT_EQ(OtherFiles(dir, {"h.bin", "h.tsv", "err.txt"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lengths, HexExportTest, ::testing::Values(1, 16, 17, 40, 200, 65534));

}  // namespace
}  // namespace recedit::testing
