#include "interrupt_cleanup.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace recedit::cli {

InterruptCleanup::InterruptCleanup() {
  sigemptyset(&watched_);
  for (const int s : {SIGINT, SIGTERM}) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&watched_, s);
  }
  pthread_sigmask(SIG_BLOCK, &watched_, &savedMask_);
  signals_ = ::signalfd(-1, &watched_, SFD_CLOEXEC);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
}

InterruptCleanup::~InterruptCleanup() {
  if (watcher_.joinable()) {
    const std::uint64_t one = 1;
    while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  if (signals_ >= 0) ::close(signals_);
  if (stop_ >= 0) ::close(stop_);
  // A signal that came after the watch ended is acted on here, the files being done with.
  pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

void InterruptCleanup::Add(const std::function<std::string()>& make) {
  {
    const std::lock_guard lock(mutex_);
    std::string path = make();
    if (!path.empty()) files_.push_back(std::move(path));
  }
  // Without its descriptors the signals keep their default action once the mask is restored;
  // they wait until then, and no file is removed.
  if (!watcher_.joinable() && signals_ >= 0 && stop_ >= 0)
    watcher_ = std::thread([this] { Watch(); });
}

void InterruptCleanup::Watch() {
  pollfd waits[2] = {{signals_, POLLIN, 0}, {stop_, POLLIN, 0}};
  signalfd_siginfo info{};
  for (;;) {
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) break;
  }
  // Held to the end: no file is made after the removal.
  mutex_.lock();
  for (const std::string& path : files_) ::unlink(path.c_str());
  const int signal = static_cast<int>(info.ssi_signo);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace recedit::cli
