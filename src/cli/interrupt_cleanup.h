#pragma once

#include <csignal>
#include <string>

namespace recedit::cli {

// While it lives, SIGINT and SIGTERM first remove the temporary file of the output being written,
// then end the process as they would have (a signal that was ignored stays ignored). Construct it
// before the output makes its temporary file and Arm it with that file's path: the signals wait
// in between, so none is lost and no file is left.
class InterruptCleanup {
 public:
  InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;
  ~InterruptCleanup();

  // An empty path (an output without a temporary file) only lets the signals in.
  void Arm(const std::string& temporaryPath);

 private:
  sigset_t savedMask_;
};

}  // namespace recedit::cli
