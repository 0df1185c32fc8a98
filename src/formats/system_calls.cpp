/*
 * Keeps one changeable table of system calls, built on the first call and shared by reference.
 */
#include "system_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace recedit {

namespace {

int OpenDirectory(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

ssize_t CopyFileRange(int in, off_t* inOffset, int out, size_t count) {
  return ::copy_file_range(in, inOffset, out, nullptr, count, 0);
}

}  // namespace

SystemCalls& Sys() {
  // Values go in by position, so their order must follow the struct's fields.
  static SystemCalls calls{::mkostemp,    ::write, ::fsync,       ::close, ::rename,
                           OpenDirectory, ::fsync, CopyFileRange, ::pread};
  return calls;
}

}  // namespace recedit
