#pragma once

#include <string>
#include <vector>

#include "c_header_layout.h"

namespace recedit {

// The compiler arguments that find a header's includes and set its macros: -D and -I first, then
// the system's include paths for the host's target (as its compiler searches them), or the
// folders where another target's own C headers are installed.
[[nodiscard]] std::vector<std::string> CHeaderSearchArguments(const CHeaderOptions& options);

// What to add to "'name' file not found": the target, where its headers were looked for, and -I.
[[nodiscard]] std::string MissingHeaderHint(const CHeaderOptions& options);

}  // namespace recedit
