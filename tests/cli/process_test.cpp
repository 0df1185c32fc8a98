// Runs the built recedit-cli as a process: its arguments, standard streams and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "cli_support.h"

namespace recedit::testing {
namespace {

// The code stays -1 unless the shell exited normally, so it cannot be mistaken for an exit code,
// which is never negative.
struct ProcessResult {
  int code = -1;
  std::string out;
};

class ProcessTest : public CliTest {
 protected:
  // Runs a shell command line with the tool as $CLI; standard error goes to err.txt.
  ProcessResult Shell(const std::string& command) {
    // The braces make the redirection cover every command of the line, pipelines included, and the
    // shell needs the semicolon before the closing one. As cd comes first, err.txt lies in the
    // test's directory, and each call overwrites it. The macro is joined to the text around it and
    // so must be a string literal.
    const std::string line =
        "cd '" + dir.string() + "' && CLI='" RECEDIT_CLI_PATH "' && { " + command + "; } 2>err.txt";
    ProcessResult r;
    FILE* pipe = ::popen(line.c_str(), "r");
    char buffer[4096];
    // Appending by count keeps zero bytes, which record files on standard output contain. The pipe
    // is read to its end before pclose, since a command that still had output to write could
    // otherwise not finish normally.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // This is the shell's status: for a pipeline that of its last command, for commands joined by
    // && that of the last one run.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // Holds the errors of the latest Shell call only, so a test must read it before the next call.
  std::string Err() { return ReadFile(Path("err.txt")); }
};

// A round trip through the process's streams. Import stores the fields in the file with
// --field-table, so export needs no --fields. The same export to a name ending in .csv gives
// commas instead of tabs.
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

// 0 is success, 1 a run that failed, such as on a missing file, and 2 a command line that cannot
// be run, including an empty one.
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

// '-' reads the records from a pipe as from the file, for each command that reads records.
struct StandardInputCase {
  const char* name;
  const char* fromFile;  // $CLI's arguments with the file f.bin
  const char* fromPipe;  // the same with '-', fed f.bin through a pipe
};

class StandardInputTest : public ProcessTest,
                          public ::testing::WithParamInterface<StandardInputCase> {};

// The file's run sets the expectation and the pipe's run must equal it in code, output and errors,
// so no expected text is kept here.
TEST_P(StandardInputTest, GivesWhatTheFileGives) {
  WriteFile(Path("f.bin"), FileBytes().U(3, 2).U(1, 2).U(2, 2).data);
  WriteFile(Path("g.bin"), FileBytes().U(3, 2).U(9, 2).data);
  const ProcessResult file = Shell(std::string("\"$CLI\" ") + GetParam().fromFile);
  // Saved now because the next Shell call overwrites err.txt.
  const std::string fileErr = Err();
  const ProcessResult pipe = Shell(std::string("cat f.bin | \"$CLI\" ") + GetParam().fromPipe);
  EXPECT_EQ(pipe.code, file.code) << Err();
  EXPECT_EQ(pipe.out, file.out);
  EXPECT_EQ(Err(), fileErr);
  // Without this, two runs that both fail in the same way and print nothing would count as equal.
  EXPECT_FALSE(file.out.empty());
}

// The info cases drop the first line of the output with tail, so that line is not compared, and
// the code they compare is tail's. Diff is run with '-' on either side, and sort to a file
// followed by cat must match sort straight to standard output.
INSTANTIATE_TEST_SUITE_P(
    Commands, StandardInputTest,
    ::testing::Values(
        StandardInputCase{"Export", "export f.bin --fields u2", "export - --fields u2"},
        StandardInputCase{"Stats", "stats f.bin --fields u2 --column 1",
                          "stats - --fields u2 --column 1"},
        StandardInputCase{"Info", "info f.bin --fields u2 | tail -n +2",
                          "info - --fields u2 | tail -n +2"},
        StandardInputCase{"DiffFirst", "diff f.bin g.bin --fields u2", "diff - g.bin --fields u2"},
        StandardInputCase{"DiffSecond", "diff g.bin f.bin --fields u2", "diff g.bin - --fields u2"},
        StandardInputCase{"SortToStandardOutput",
                          "sort f.bin --fields u2 --column 1 -o s.bin && cat s.bin",
                          "sort - --fields u2 --column 1 -o -"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record file's count goes into its header last: -o - writes the whole file, then leaves
// nothing behind in $TMPDIR.
struct RecordOutputCase {
  const char* name;
  const char* command;  // $CLI's arguments without -o
  std::string bytes;
};

class RecordOutputTest : public ProcessTest,
                         public ::testing::WithParamInterface<RecordOutputCase> {};

// The count 3 comes before the records in the expected bytes, although a pipe cannot be rewound to
// fill it in later.
TEST_P(RecordOutputTest, GoesToStandardOutputWhole) {
  WriteFile(Path("f.bin"), FileBytes().U16(3).U(3, 2).U(1, 2).U(2, 2).data);
  WriteFile(Path("t.tsv"), "3\n1\n2\n");
  // Must exist before the run. TMPDIR=tmp is relative and resolves to this folder because Shell
  // changes to the test's directory first.
  std::filesystem::create_directory(Path("tmp"));
  const ProcessResult r =
      Shell(std::string("TMPDIR=tmp \"$CLI\" ") + GetParam().command + " --record-count -o -");
  EXPECT_EQ(r.code, 0) << Err();
  EXPECT_EQ(r.out, GetParam().bytes);
  EXPECT_TRUE(std::filesystem::is_empty(Path("tmp")));
}

// Sort turns 3, 1, 2 into 3, 2, 1, while import keeps the order of the table's lines. The stored
// order of f.bin differs from the sorted one, so an unsorted copy would not pass.
INSTANTIATE_TEST_SUITE_P(
    Commands, RecordOutputTest,
    ::testing::Values(RecordOutputCase{"Sort", "sort f.bin --fields u2 --column 1 --descending",
                                       FileBytes().U16(3).U(3, 2).U(2, 2).U(1, 2).data},
                      RecordOutputCase{"Import", "import t.tsv --fields u2",
                                       FileBytes().U16(3).U(3, 2).U(1, 2).U(2, 2).data}),
    [](const auto& info) { return std::string(info.param.name); });

// The same file name is tried both ways: after "--" it is opened as a file, without it the leading
// dash makes it an unknown option and a usage error.
TEST_F(ProcessTest, TwoDashesEndTheOptions) {
  WriteFile(Path("-x.bin"), FileBytes().U(7, 1).data);
  EXPECT_EQ(Shell("\"$CLI\" export --fields u1 -- -x.bin").out, "7\n");
  EXPECT_EQ(Shell("\"$CLI\" export --fields u1 -x.bin").code, 2);
  EXPECT_EQ(Err(), "recedit-cli: unknown option '-x.bin'; try 'recedit-cli --help'\n");
}

TEST_F(ProcessTest, VersionIsDashVAndTheHeadersVersionIsFileVersion) {
  EXPECT_EQ(Shell("\"$CLI\" -V").out, "recedit-cli " RECEDIT_VERSION "\n");
  // f.bin does not exist yet: -V must answer even after a command, before any file is opened.
  EXPECT_EQ(Shell("\"$CLI\" info f.bin -V --fields u1").out, "recedit-cli " RECEDIT_VERSION "\n");
  // The bytes 2 and 3 are the major and minor number given as 2.3 below; the 7 is left as the
  // single u1 record.
  WriteFile(Path("f.bin"), FileBytes().U(2, 1).U(3, 1).U(7, 1).data);
  const char* expected = "version: 2.3\n";
  EXPECT_NE(Shell("\"$CLI\" info f.bin --fields u1 --file-version 2.3").out.find(expected),
            std::string::npos);
  // Still the errors of the --file-version run, which must give no warning, unlike the old
  // spelling below.
  EXPECT_EQ(Err(), "");
  // The old name after a command still works, with a warning.
  const ProcessResult old = Shell("\"$CLI\" info f.bin --fields u1 --version 2.3");
  EXPECT_EQ(old.code, 0);
  EXPECT_NE(old.out.find(expected), std::string::npos);
  EXPECT_EQ(Err(),
            "recedit-cli: warning: --version MAJOR.MINOR is deprecated: use --file-version\n");
}

TEST_F(ProcessTest, CommandHelpIsThatCommandsAndSucceeds) {
  const ProcessResult r = Shell("\"$CLI\" sort --help");
  EXPECT_EQ(r.code, 0);
  // With a start position of 0, rfind can match only at the beginning, so this tests a prefix.
  EXPECT_EQ(r.out.rfind("Usage: recedit-cli sort FILE", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--descending"), std::string::npos);
  EXPECT_EQ(r.out.find("--key"), std::string::npos);
  const std::string global = Shell("\"$CLI\" --help").out;
  for (const char* command :
       {"info", "export", "import", "diff", "stats", "sort", "layout", "sql"}) {
    // The line break and two spaces in front and the space behind make the name a whole word at
    // the start of its line, so a mention inside a description does not count.
    EXPECT_NE(global.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  }
}

// A copy of the tool without its C header reader still does everything else, and says what is
// missing when a C header is asked for.
TEST_F(ProcessTest, WithoutItsCHeaderReaderOnlyCHeadersFail) {
  WriteFile(Path("f.h"), "struct s { unsigned char a; };\n");
  WriteFile(Path("f.bin"), std::string(1, '\x07'));
  // Only the executable is copied, so the reader library does not lie beside it in the new folder.
  const ProcessResult copied = Shell("mkdir alone && cp \"$CLI\" alone/recedit-cli");
  ASSERT_EQ(copied.code, 0) << Err();
  EXPECT_EQ(Shell("alone/recedit-cli export f.bin --fields u1").out, "7\n");
  const ProcessResult r = Shell("alone/recedit-cli export f.bin --layout f.h");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Err().rfind("recedit-cli: C headers cannot be read: the C header reader "
                        "(librecedit_c_header.so) is not installed",
                        0),
            0u)
      << Err();
  // The same command with the tool in its own place succeeds, which shows that the refusal above
  // came from the missing library and not from f.h or f.bin.
  EXPECT_EQ(Shell("\"$CLI\" export f.bin --layout f.h").out, "7\n");
}

struct FullOutputCase {
  const char* name;
  const char* command;  // after "$CLI", in a folder with f.h and f.bin and g.bin of two u2 records
  int code;
};

class FullOutputTest : public ProcessTest, public ::testing::WithParamInterface<FullOutputCase> {};

// Standard output on a full disk: what was printed is lost, which the exit code must say.
TEST_P(FullOutputTest, ReportsTheFailedWrite) {
  // /dev/full can be opened, but each write to it fails with "no space left". The redirection
  // binds to the last command only, so in the case with a pipe export writes normally and import
  // meets the full device. The exact comparison also requires that the failure is reported just
  // once.
  const FullOutputCase& c = GetParam();
  WriteFile(Path("f.bin"), FileBytes().U16(1).U16(2).data);
  WriteFile(Path("g.bin"), FileBytes().U16(1).U16(3).data);
  WriteFile(Path("f.h"), "struct s { int a; };\n");
  const ProcessResult r = Shell("\"$CLI\" " + std::string(c.command) + " > /dev/full");
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(Err(), "recedit-cli: No space left on device: 'standard output'\n");
}

// Help and version are included because even output that needs no file can be lost.
INSTANTIATE_TEST_SUITE_P(
    EachCommand, FullOutputTest,
    ::testing::Values(
        FullOutputCase{"Help", "--help", 1}, FullOutputCase{"Version", "--version", 1},
        FullOutputCase{"Info", "info f.bin --fields u2", 1},
        FullOutputCase{"InfoOfTheFileAlone", "info f.bin", 1},
        FullOutputCase{"Stats", "stats f.bin --fields u2 --column 1", 1},
        FullOutputCase{"Layout", "layout f.h", 1},
        FullOutputCase{"Export", "export f.bin --fields u2", 1},
        FullOutputCase{"SortToStandardOutput", "sort f.bin --fields u2 --column 1 -o -", 1},
        FullOutputCase{"ImportToStandardOutput",
                       "export f.bin --fields u2 | \"$CLI\" import - --fields u2 -o -", 1},
        // 1 would say that the files differ.
        FullOutputCase{"Diff", "diff f.bin g.bin --fields u2", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Hex fields take two characters a byte, more than any number's text.
class HexExportTest : public ProcessTest, public ::testing::WithParamInterface<int> {};

// The field table in the file carries the type and length, so export is given no --fields. Each
// byte is 0x1B and must come out as the two characters 1B, which makes a line of 131068 digits for
// 65534 bytes. The export to a file must give the same text as the one to standard output.
TEST_P(HexExportTest, GivesEveryByteOfTheField) {
  const auto length = static_cast<std::uint16_t>(GetParam());
  HeaderItems format;
  format.hasFieldTable = true;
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
  // err.txt is listed because Shell itself creates it; beyond the input and the table nothing may
  // remain.
  EXPECT_EQ(OtherFiles(dir, {"h.bin", "h.tsv", "err.txt"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lengths, HexExportTest, ::testing::Values(1, 16, 17, 40, 200, 65534));

}  // namespace
}  // namespace recedit::testing
