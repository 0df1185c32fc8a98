// The bash completion of recedit-cli, run by bash with Debian's bash-completion, on partial
// command lines in a directory of sample files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "cli_option_table.h"
#include "field_codec.h"
#include "record_bytes.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

using Candidates = std::set<std::string>;

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"items.layout", "items.h", "items.cpy", "data.bin", "-x.bin"}) {
      WriteFile((dir / f).string(), "");
    }
    std::filesystem::create_directory(dir / "sub");
  }

  // The candidates bash offers for line, completed at its end.
  Candidates Complete(const std::string& line) {
    const std::string script = (dir / ".complete.sh").string();
    WriteFile(script,
              "source /usr/share/bash-completion/bash_completion\n"
              "source '" RECEDIT_SOURCE_DIR
              "/data/recedit-cli.bash'\n"
              "COMP_LINE=$1; COMP_POINT=${#COMP_LINE}\n"
              "read -ra COMP_WORDS <<< \"$COMP_LINE\"\n"
              "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
              "_recedit_cli recedit-cli \"${COMP_WORDS[COMP_CWORD]}\" "
              "\"${COMP_WORDS[COMP_CWORD-1]}\" 2>/dev/null\n"
              "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    const std::string command =
        "cd '" + dir.string() + "' && bash --norc --noprofile '" + script + "' '" + line + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << line;
    Candidates candidates;
    for (std::size_t p = 0, n; (n = out.find('\n', p)) != std::string::npos; p = n + 1) {
      if (n > p) candidates.insert(out.substr(p, n - p));
    }
    return candidates;
  }

  TempDir temp_{"recedit-completion"};
  const std::filesystem::path& dir = temp_.path;
};

struct CompletionCase {
  const char* name;
  const char* line;
  Candidates expected;
};

class CompletionCaseTest : public CompletionTest,
                           public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionCaseTest, OffersTheCandidates) {
  EXPECT_EQ(Complete(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    PartialLines, CompletionCaseTest,
    ::testing::Values(
        CompletionCase{"ACommand", "recedit-cli ex", {"export"}},
        CompletionCase{"EveryCommand",
                       "recedit-cli ",
                       {"info", "export", "import", "diff", "stats", "sort", "layout"}},
        CompletionCase{"OptionsBeforeACommand", "recedit-cli --", {"--help", "--version"}},
        CompletionCase{
            "AnOptionOfTheCommand", "recedit-cli sort data.bin --desc", {"--descending"}},
        CompletionCase{"FieldTypeLetters",
                       "recedit-cli export data.bin --fields ",
                       {"s", "u", "i", "f", "x", "p", "z", "a", "e"}},
        CompletionCase{
            "ALetterAfterAComma",
            "recedit-cli export data.bin --fields s32,",
            {"s32,s", "s32,u", "s32,i", "s32,f", "s32,x", "s32,p", "s32,z", "s32,a", "s32,e"}},
        CompletionCase{"ByteOrderAfterALength",
                       "recedit-cli export data.bin --fields s32,u4",
                       {"s32,u4,", "s32,u4be,"}},
        CompletionCase{"LayoutFiles",
                       "recedit-cli info --layout ",
                       {"items.layout", "items.h", "items.cpy", "sub"}},
        CompletionCase{"FilesAfterACommand", "recedit-cli export d", {"data.bin"}},
        CompletionCase{"FilesAfterTheEndOfOptions", "recedit-cli export -- -", {"-x.bin"}},
        CompletionCase{"NothingForAFieldNumber", "recedit-cli diff a b --key ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompletionTest, LettersAreTheFieldTypesLetters) {
  Candidates letters;
  for (const FieldCodec* k : Codecs()) letters.insert(std::string(1, k->Letter()));
  EXPECT_EQ(Complete("recedit-cli info --fields "), letters);
}

// The completion's options are the option table's, command by command.
TEST_F(CompletionTest, OffersEachCommandsOptionsAndNoOthers) {
  for (const cli::CommandSpec& c : cli::CommandTable()) {
    Candidates expected = {"--help"};
    for (const cli::OptionSpec& o : cli::OptionTable()) {
      if (o.commands & cli::CommandBit(c.command)) expected.insert(std::string(o.name));
    }
    EXPECT_EQ(Complete("recedit-cli " + std::string(c.name) + " data.bin -"), expected) << c.name;
  }
}

}  // namespace
}  // namespace recedit::testing
