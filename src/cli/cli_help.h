#pragma once

#include <string>

#include "cli_option_table.h"

namespace recedit::cli {

// The text of --help: the commands, the general options and those most commands share.
[[nodiscard]] std::string HelpText();
// The text of COMMAND --help: its usage, every option it takes and an example.
[[nodiscard]] std::string CommandHelpText(Command command);

}  // namespace recedit::cli
