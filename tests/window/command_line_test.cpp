/*
 * Checks how a list of arguments, given without the program's name, becomes an action, a file
 * list, layout options and an error text. A table of cases drives the choice between running,
 * help, version and error, together with the exit status that follows from the action. Separate
 * tests take the options that describe a record layout, the wording of error messages, and the
 * usage text. The tests share no state: they parse their own arguments and look at the returned
 * value.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace recedit::testing {
namespace {

using Action = CommandLine::Action;

// One row of the table below. The name becomes the last part of the test's name, so it has to be
// unique in the table and made of letters, digits and underscores, as GoogleTest requires.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  std::vector<std::string> files;
  int exitStatus;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, DecidesTheActionAndTheFiles) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.args);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.files, c.files);
  EXPECT_EQ(ExitStatusOf(line.action), c.exitStatus);
  // Ties the two signs of failure together: an error text with another action, or Error without a
  // text, fails the case.
  EXPECT_EQ(line.error.empty(), c.action != Action::Error);
}

// Precedence shows in the combined cases: an unknown option beats help, even help given before it,
// while help beats the complaint about a second file. Files stay listed in an error, as TwoFiles
// expects both names back.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, Action::Run, {}, 0},
        CommandLineCase{"AFile", {"data"}, Action::Run, {"data"}, 0},
        CommandLineCase{"DashIsAFile", {"-"}, Action::Run, {"-"}, 0},
        CommandLineCase{"LongHelp", {"--help"}, Action::Help, {}, 0},
        CommandLineCase{"ShortHelp", {"-h"}, Action::Help, {}, 0},
        CommandLineCase{"Version", {"--version"}, Action::Version, {}, 0},
        CommandLineCase{"FirstOfHelpAndVersionWins", {"--version", "-h"}, Action::Version, {}, 0},
        CommandLineCase{"HelpAfterAFile", {"a.bin", "--help"}, Action::Help, {"a.bin"}, 0},
        CommandLineCase{"UnknownLong", {"--bogus"}, Action::Error, {}, 2},
        CommandLineCase{"UnknownShort", {"-x"}, Action::Error, {}, 2},
        CommandLineCase{"UnknownAfterHelp", {"--help", "--bogus"}, Action::Error, {}, 2},
        CommandLineCase{"HelpWithAValueIsUnknown", {"--help=1"}, Action::Error, {}, 2},
        CommandLineCase{"DoubleDashEndsOptions", {"--", "-x"}, Action::Run, {"-x"}, 0},
        CommandLineCase{"TwoFiles", {"a.bin", "b.bin"}, Action::Error, {"a.bin", "b.bin"}, 2},
        CommandLineCase{
            "TwoFilesAfterDoubleDash", {"--", "--help", "-x"}, Action::Error, {"--help", "-x"}, 2},
        CommandLineCase{
            "HelpWithTwoFiles", {"a.bin", "b.bin", "-h"}, Action::Help, {"a.bin", "b.bin"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineLayoutTest, TakesTheLayoutAndItsCHeaderOptions) {
  // Values come both as a separate argument and joined to the option: --layout items.h against
  // --struct=item, -I inc against -Ione. Include directories and macros keep the order given, and
  // only the last argument, d, is left as a file.
  const CommandLine line =
      ParseCommandLine({"--layout", "items.h", "--struct=item", "--target", "i386-linux-gnu",
                        "--big-endian", "-I", "inc", "-Ione", "-D", "A=1", "-DB", "d"});
  EXPECT_EQ(line.action, Action::Run);
  EXPECT_EQ(line.layout, "items.h");
  EXPECT_EQ(line.cHeader.structName, "item");
  EXPECT_EQ(line.cHeader.target, "i386-linux-gnu");
  EXPECT_TRUE(line.cHeader.bigEndian);
  EXPECT_EQ(line.cHeader.includeDirs, (std::vector<std::string>{"inc", "one"}));
  EXPECT_EQ(line.cHeader.defines, (std::vector<std::string>{"A=1", "B"}));
  EXPECT_EQ(line.files, std::vector<std::string>{"d"});
  EXPECT_EQ(ParseCommandLine({"--layout"}).error, "option '--layout' needs a value");
  EXPECT_EQ(ParseCommandLine({"--struct", "s", "d"}).error,
            "--struct, --target, --big-endian, -I and -D belong to --layout");
  EXPECT_EQ(ParseCommandLine({"--layout", "a.h", "-D", "1x"}).error,
            "-D 1x: give a macro name, then =VALUE if it has one");
  EXPECT_EQ(ParseCommandLine({"--layout", "a.h", "-I"}).error, "option '-I' needs a value");
}

TEST(CommandLineLayoutTest, TakesACopybooksCodePageAsTheToolDoes) {
  // The third argument is the one that picks the page, so args[2] labels a failure. --ebcdic alone
  // gives the same page as --codepage 37.
  for (const auto& [args, page] : std::vector<std::pair<std::vector<std::string>, CodePage>>{
           {{"--layout", "p.cpy", "--ebcdic", "d"}, CodePage::Ibm037},
           {{"--layout", "p.cpy", "--codepage", "1047", "d"}, CodePage::Ibm1047},
           {{"--layout", "p.cpy", "--codepage=500", "d"}, CodePage::Ibm500},
           {{"--layout", "p.cpy", "--codepage", "37", "d"}, CodePage::Ibm037}}) {
    const CommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.action, Action::Run) << line.error;
    EXPECT_EQ(line.cHeader.copybookPage, page) << args[2];
    EXPECT_EQ(line.files, std::vector<std::string>{"d"});
  }
  EXPECT_EQ(ParseCommandLine({"--layout", "p.cpy", "--codepage", "850", "d"}).error,
            "--codepage: '850' is none of 037, 1047 and 500");
}

TEST(CommandLineErrorTest, NamesTheOptionOnOneLine) {
  const CommandLine line = ParseCommandLine({"file", "--frobnicate"});
  EXPECT_NE(line.error.find("'--frobnicate'"), std::string::npos);
  EXPECT_EQ(line.error.find('\n'), std::string::npos);
  EXPECT_EQ(ParseCommandLine({"a.bin", "b.bin"}).error,
            "one FILE at most, but 'b.bin' is a second");
}

TEST(UsageTextTest, NamesTheFileArgumentAndEveryOption) {
  const std::string usage = UsageText("recedit");
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  EXPECT_EQ(usage.rfind("Usage: recedit ", 0), 0u);
  for (const char* part : {"[FILE]", "--help", "-h", "--version", "--"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace recedit::testing
