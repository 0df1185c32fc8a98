#include "system_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace recedit {

namespace {

int OpenDirectory(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

SystemCalls& Sys() {
  static SystemCalls calls{::mkostemp, ::write, ::fsync, ::close, ::rename, OpenDirectory, ::fsync};
  return calls;
}

}  // namespace recedit
