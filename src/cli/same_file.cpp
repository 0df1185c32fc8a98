/*
 * Asks stat for the output's device and inode and throws when both equal the input's.
 */
#include "same_file.h"

#include "cli_commands.h"

namespace recedit::cli {

void RefuseOutputOverInput(const struct stat& input, const std::string& output) {
  struct stat st {};
  // A path that stat cannot resolve, such as a new file, passes.
  if (::stat(output.c_str(), &st) != 0) return;
  if (st.st_dev == input.st_dev && st.st_ino == input.st_ino) {
    throw DataError(output +
                    ": this is the file being read; writing it would replace it, so "
                    "nothing was written");
  }
}

}  // namespace recedit::cli
