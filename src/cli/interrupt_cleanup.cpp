#include "interrupt_cleanup.h"

#include <pthread.h>
#include <unistd.h>

namespace recedit::cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// Read by the handler only while armed; written only while the signals are blocked.
std::string gTemporary;
volatile std::sig_atomic_t gArmed = 0;
struct sigaction gPrevious[std::size(kSignals)];

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (gArmed) ::unlink(gTemporary.c_str());
  // SA_RESETHAND has put the default action back; the signal, blocked while this handler runs,
  // ends the process as soon as it returns.
  ::raise(signal);
}

sigset_t Signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

InterruptCleanup::InterruptCleanup() {
  const sigset_t set = Signals();
  pthread_sigmask(SIG_BLOCK, &set, &savedMask_);
}

void InterruptCleanup::Arm(const std::string& temporaryPath) {
  const sigset_t set = Signals();
  if (temporaryPath.empty()) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return;
  }
  gTemporary = temporaryPath;
  gArmed = 1;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (gPrevious[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(kSignals[i], &action, nullptr);
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

InterruptCleanup::~InterruptCleanup() {
  const sigset_t set = Signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (gArmed) {
    gArmed = 0;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
  }
  pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

}  // namespace recedit::cli
