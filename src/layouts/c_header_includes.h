#pragma once

#include <string>
#include <vector>

namespace recedit {

// Refuses a header whose includes, as written, name a device, FIFO or socket: before libclang
// opens one, which would read a device for ever or wait on a FIFO. Follows the includes that
// name a file by a literal name found beside the including file, in includeDirs, or by an
// absolute path; the folders of the system are the compiler's own. text is the header's.
// Throws Exception "file:line: path: not a regular file ...".
void CheckLiteralIncludes(const std::string& path, const std::string& text,
                          const std::vector<std::string>& includeDirs);

// Refuses a header whose parse read a file that is not regular (an include whose name a macro
// made). files are the paths the parse included.
void CheckIncludedFiles(const std::string& path, const std::vector<std::string>& files);

}  // namespace recedit
