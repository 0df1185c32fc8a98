#pragma once

#include <string>
#include <string_view>

namespace recedit {

// bytes, each a Latin-1 character, as UTF-8: a view of bytes itself when all are ASCII, else of
// scratch.
[[nodiscard]] std::string_view Latin1AsUtf8(std::string_view bytes, std::string& scratch);

}  // namespace recedit
