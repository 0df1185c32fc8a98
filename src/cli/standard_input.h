#pragma once

namespace recedit::cli {

// A descriptor of a regular file that holds every byte of fd, read from its start by position:
// a duplicate of fd when it is such a file already, otherwise an unnamed temporary file under
// $TMPDIR (or /tmp) that fd was copied into and that vanishes with the descriptor. Throws
// Exception with the system's text, naming standard input.
[[nodiscard]] int RegularFileOf(int fd);

}  // namespace recedit::cli
