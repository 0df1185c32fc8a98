#pragma once

#include <string>
#include <vector>

namespace recedit::fuzz {

// Runs recedit-cli in this process, with the scratch folder as the executable's directory and
// export's standard output going to StdoutPath(). Returns the exit code; err gets what it
// reported. An exit code other than 0, 1 or 2 is a finding.
int RunTool(const std::vector<std::string>& args, std::string& err);
[[nodiscard]] const std::string& StdoutPath();
// A temporary file left beside target (target.XXXXXX) is a finding.
void CheckNoTemporaryFile(const std::string& target);

}  // namespace recedit::fuzz
