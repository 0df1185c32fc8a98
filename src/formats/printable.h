#pragma once

#include <string>
#include <string_view>

namespace recedit {

// text as a message shows it: control bytes (C0, DEL and C1) as \xNN, so that a table or a file
// cannot send escape sequences to the terminal.
[[nodiscard]] std::string Printable(std::string_view text);

}  // namespace recedit
