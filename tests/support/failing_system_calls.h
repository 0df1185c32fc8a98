#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "system_calls.h"

namespace recedit::testing {

// The system calls of writing a file, one of which fails as chosen; restored on destruction.
// A failing close still releases the descriptor, as Linux does. A write fault can spare the first
// goodWrites writes, so that it meets a file half written.
enum class Fault {
  CreateTemp,
  WriteNoSpace,
  WriteIo,
  ShortWrite,
  Fsync,
  Close,
  Rename,
  FolderFsync
};

class FailingSystemCalls {
 public:
  explicit FailingSystemCalls(Fault fault, int goodWrites = 0) : saved_(Sys()) {
    state_ = {fault, 0, goodWrites};
    SystemCalls& calls = Sys();
    switch (fault) {
      case Fault::CreateTemp:
        calls.mkostemp = [](char*, int) { return Fail(EACCES); };
        break;
      case Fault::WriteNoSpace:
      case Fault::WriteIo:
      case Fault::ShortWrite:
        calls.write = Write;
        // Records are then written, not copied by the kernel, so that the fault meets them.
        calls.copyFileRange = [](int, off_t*, int, size_t) -> ssize_t {
          errno = ENOSYS;
          return -1;
        };
        break;
      case Fault::Fsync:
        calls.fsync = [](int) { return Fail(EIO); };
        break;
      case Fault::Close:
        calls.close = [](int fd) {
          ::close(fd);
          return Fail(EIO);
        };
        break;
      case Fault::Rename:
        calls.rename = [](const char*, const char*) { return Fail(EXDEV); };
        break;
      case Fault::FolderFsync:
        calls.fsyncDirectory = [](int) { return Fail(EIO); };
        break;
    }
  }
  FailingSystemCalls(const FailingSystemCalls&) = delete;
  FailingSystemCalls& operator=(const FailingSystemCalls&) = delete;
  ~FailingSystemCalls() { Sys() = saved_; }

  // The errno value the failing call gives (a short write followed by 0 reads as a full disk).
  [[nodiscard]] static int Code(Fault fault) {
    switch (fault) {
      case Fault::CreateTemp:
        return EACCES;
      case Fault::WriteNoSpace:
      case Fault::ShortWrite:
        return ENOSPC;
      case Fault::Rename:
        return EXDEV;
      default:
        return EIO;
    }
  }

 private:
  struct State {
    Fault fault;
    int writes;
    int goodWrites;
  };
  static inline State state_{};

  static int Fail(int code) {
    errno = code;
    return -1;
  }
  static ssize_t Write(int fd, const void* buffer, std::size_t count) {
    const int call = state_.writes++;
    if (call < state_.goodWrites) return ::write(fd, buffer, count);
    if (state_.fault == Fault::WriteNoSpace) return Fail(ENOSPC);
    if (state_.fault == Fault::WriteIo) return Fail(EIO);
    if (call > state_.goodWrites) return 0;
    return ::write(fd, buffer, std::max<std::size_t>(count / 2, 1));
  }

  SystemCalls saved_;
};

}  // namespace recedit::testing
