#pragma once

#include <sys/types.h>

namespace recedit {

// The system calls that writing a file makes, and the read of records, called through this table
// so that tests can make each of them fail in turn or count them; a program never changes it.
struct SystemCalls {
  int (*mkostemp)(char* pattern, int flags);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  // Opens a folder for syncing its entries.
  int (*openDirectory)(const char* path);
  int (*fsyncDirectory)(int fd);
  // Copies count bytes from in at *inOffset (advanced) to out at its position, in the kernel.
  ssize_t (*copyFileRange)(int in, off_t* inOffset, int out, size_t count);
  // Reads records of a file at an offset.
  ssize_t (*pread)(int fd, void* buffer, size_t count, off_t offset);
};

[[nodiscard]] SystemCalls& Sys();

}  // namespace recedit
