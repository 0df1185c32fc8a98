#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "c_header_layout.h"

namespace recedit {

// Reads the -I or -D option at args[i] ("-I DIR", "-IDIR", "-D NAME[=VALUE]", "-DNAME") into
// options, moving i to its value's argument. False when args[i] is neither. Throws Exception for
// a missing or bad value.
[[nodiscard]] bool TakeCHeaderSearchOption(const std::vector<std::string>& args, std::size_t& i,
                                           CHeaderOptions& options);

// Checks the value of -D: a macro name, then "=VALUE" if any. Throws Exception saying why not.
void CheckDefine(const std::string& define);

// The include folders of a text of several, separated by ':' as in PATH, and the definitions of
// one separated by spaces; as the Load layout dialog shows them. Throws Exception for a bad -D.
[[nodiscard]] std::vector<std::string> IncludeDirsOfText(const std::string& text);
[[nodiscard]] std::vector<std::string> DefinesOfText(const std::string& text);
[[nodiscard]] std::string TextOfIncludeDirs(const std::vector<std::string>& dirs);
[[nodiscard]] std::string TextOfDefines(const std::vector<std::string>& defines);

}  // namespace recedit
