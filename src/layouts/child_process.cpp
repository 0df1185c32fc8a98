/*
 * Forks to run a function that returns a string, and hands the outcome back over a pipe. The child
 * sends one tag byte, then the result or the exception's text, and exits. The caller reads until
 * the pipe closes, and checks the time and memory limits whenever the pipe stays quiet for 20 ms.
 * Whichever way the loop ends, the child is collected first, and only then is the outcome returned
 * or thrown.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "exception.h"

namespace recedit {
namespace {

// The tag lets an empty result, sent as "R" alone, be told from a child that died before it wrote
// anything.
constexpr char kResult = 'R';
constexpr char kFailure = 'E';

// A pipe may take only part of the bytes in one call, so the rest is sent from where the last
// write ended.
void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void RunChild(const std::function<std::string()>& work, int out) {
  // libclang would parse on a thread of its own, which a child of a threaded program must not
  // start under some checkers; the child has nothing else to do meanwhile.
  ::setenv("LIBCLANG_NOTHREADS", "1", 1);
  std::string message;
  try {
    message = kResult + work();
  } catch (const std::exception& e) {
    message = kFailure + std::string(e.what());
  }
  WriteAll(out, message);
  ::_exit(0);  // the caller's exit handlers and buffers are its own
}

// statm starts with the total and the resident size, both in pages: 256 resident pages of 4096
// bytes are 1 MB. If it cannot be read, the result is 0, which exceeds no limit.
std::uint64_t ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Ends the child and collects it.
int Reap(pid_t pid, bool kill) {
  if (kill) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::string RunInChildProcess(const std::function<std::string()>& work, const std::string& what,
                              const ChildLimits& limits) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw Exception(what + ": " + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Kept now because the close calls may change errno.
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw Exception(what + ": " + std::strerror(error));
  }
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(work, fds[1]);
  }
  ::close(fds[1]);
  // A child starts with pages of the caller's (an editor's tables): only what it adds counts.
  const std::uint64_t inherited = ResidentBytes(pid);
  const auto start = std::chrono::steady_clock::now();
  std::string received;
  std::string stopped;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, 20);
    if (ready > 0) {
      char block[65536];
      const ssize_t n = ::read(fds[0], block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      // End of file can arrive only because the caller closed its own copy of the write end before
      // the loop.
      if (n <= 0) break;
      received.append(block, static_cast<std::size_t>(n));
      continue;
    }
    if (std::chrono::steady_clock::now() - start > limits.time) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.time).count();
      stopped = "reading it was stopped after " + std::to_string(seconds) +
                " s: does it include a device or a FIFO?";
      break;
    }
    if (ResidentBytes(pid) > inherited + limits.memoryBytes) {
      // The shift by 20 turns bytes into MB: 1 << 30 bytes are reported as 1024.
      stopped = "reading it was stopped at " + std::to_string(limits.memoryBytes >> 20) +
                " MB of memory: does it include a device?";
      break;
    }
  }
  ::close(fds[0]);
  // A child that finished is only waited for; one that was stopped is killed first, or the wait
  // could last forever.
  const int status = Reap(pid, !stopped.empty());
  if (!stopped.empty()) throw Exception(what + ": " + stopped);
  if (received.empty()) {
    const std::string how = WIFSIGNALED(status)
                                ? std::string("crashed (") + strsignal(WTERMSIG(status)) + ")"
                                : "ended without an answer";
    throw Exception(what + ": reading it " + how);
  }
  if (received.front() == kFailure) throw Exception(received.substr(1));
  return received.substr(1);
}

}  // namespace recedit
