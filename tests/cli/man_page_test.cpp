// The man page says what --help says: every option of the option table is in both.
#include <gtest/gtest.h>

#include <string>

#include "cli_help.h"
#include "cli_option_table.h"
#include "record_bytes.h"

namespace recedit::testing {
namespace {

// The page's text as man shows it: roff's escaped minus signs as plain ones.
std::string ManText(const std::string& page) {
  std::string text;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page.compare(i, 2, "\\-") == 0) {
      text += '-';
      ++i;
    } else {
      text += page[i];
    }
  }
  return text;
}

std::string EveryHelp() {
  std::string text = cli::HelpText();
  for (const cli::CommandSpec& c : cli::CommandTable()) text += cli::CommandHelpText(c.command);
  return text;
}

// An option's name as a whole word: "--header" is not found in "--header-length".
bool HasOption(const std::string& text, std::string_view name) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    const bool startsWord = at == 0 || text[at - 1] == ' ' || text[at - 1] == 'B' ||
                            text[at - 1] == '\n' || text[at - 1] == ',' || text[at - 1] == '[';
    const bool endsWord =
        end == text.size() ||
        !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-');
    if (startsWord && endsWord) return true;
  }
  return false;
}

TEST(ManPageTest, NamesEveryOptionOfTheTableAsHelpDoes) {
  const std::string page = ManText(ReadFile(RECEDIT_CLI_MAN_PAGE));
  const std::string help = EveryHelp();
  for (const cli::OptionSpec& o : cli::OptionTable()) {
    EXPECT_TRUE(HasOption(help, o.name)) << o.name << " is not in --help";
    EXPECT_TRUE(HasOption(page, o.name)) << o.name << " is not in the man page";
    if (!o.shortName.empty()) {
      EXPECT_TRUE(HasOption(help, o.shortName)) << o.shortName << " is not in --help";
      EXPECT_TRUE(HasOption(page, o.shortName)) << o.shortName << " is not in the man page";
    }
  }
}

TEST(ManPageTest, HasEveryCommandWithItsExampleAndTheExitCodes) {
  const std::string page = ManText(ReadFile(RECEDIT_CLI_MAN_PAGE));
  for (const cli::CommandSpec& c : cli::CommandTable()) {
    EXPECT_NE(page.find(".SS " + std::string(c.name) + "\n"), std::string::npos) << c.name;
    EXPECT_NE(page.find(std::string(c.example)), std::string::npos) << c.example;
  }
  EXPECT_NE(page.find(".SH EXIT STATUS"), std::string::npos);
}

// Each command's help has its usage, every option it takes and its example. Commands may give
// one name options of their own (--header).
TEST(CommandHelpTest, ListsTheCommandsOptionsAndAnExample) {
  for (const cli::CommandSpec& c : cli::CommandTable()) {
    const std::string help = cli::CommandHelpText(c.command);
    EXPECT_EQ(help.rfind("Usage: recedit-cli " + std::string(c.name) + " ", 0), 0u) << help;
    EXPECT_NE(help.find("Example:\n  " + std::string(c.example) + "\n"), std::string::npos);
    for (const cli::OptionSpec& o : cli::OptionTable()) {
      bool takes = false;
      for (const cli::OptionSpec& same : cli::OptionTable()) {
        takes = takes || (same.name == o.name && (same.commands & cli::CommandBit(c.command)));
      }
      EXPECT_EQ(HasOption(help, o.name), takes) << c.name << " " << o.name;
    }
  }
}

}  // namespace
}  // namespace recedit::testing
