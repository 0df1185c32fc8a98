#pragma once

#include <sys/stat.h>

#include <string>

namespace recedit::cli {

// Throws DataError when output names the file that input describes (the same device and inode,
// whatever the names or links): writing it would replace the file being read.
void RefuseOutputOverInput(const struct stat& input, const std::string& output);

}  // namespace recedit::cli
