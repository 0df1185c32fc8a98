#pragma once

#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace recedit::cli {

// While it lives, SIGINT and SIGTERM first remove the files Add made, then end the process as they
// would have (a signal that was ignored stays ignored). The signals are taken by a thread of its
// own from a signalfd, never by a handler, so they are seen whatever the command waits in (a
// read of a pipe included) and the removal may take locks. Construct it before any other thread
// starts: threads started later hold the signals back as well, so only that thread sees them.
class InterruptCleanup {
 public:
  InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;
  ~InterruptCleanup();

  // Runs make, which creates a file and returns its path (empty for none), and removes that file
  // on a signal. No signal is acted on between the creation and the file being known, and none
  // before the first Add: one that comes earlier waits for it.
  void Add(const std::function<std::string()>& make);

 private:
  void Watch();

  sigset_t watched_;
  sigset_t savedMask_;
  int signals_ = -1;  // the signalfd
  int stop_ = -1;     // an eventfd that ends the watch
  std::mutex mutex_;
  std::vector<std::string> files_;
  std::thread watcher_;
};

}  // namespace recedit::cli
