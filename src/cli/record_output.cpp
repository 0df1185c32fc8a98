/*
 * Gives a command one path to write to, whatever the destination. For a named file the path is
 * just stored, and Deliver and the destructor do nothing. For "-" the constructor makes a
 * directory, Deliver streams the finished file out, and the destructor removes the directory even
 * if Deliver never ran.
 */
#include "record_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "block_file.h"
#include "exception.h"
#include "text_output.h"

namespace recedit::cli {

RecordOutput::RecordOutput(const std::string& output, int stdoutFd)
    : path_(output), stdoutFd_(stdoutFd) {
  if (output != "-") return;
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/recedit-XXXXXX";
  if (!::mkdtemp(dir.data())) throw Exception(SystemErrorText(errno, &dir));
  aside_ = dir;
  path_ = dir + "/records.bin";
}

RecordOutput::~RecordOutput() {
  if (!aside_) return;
  // Takes the error code so that a failed removal is dropped, not thrown from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(*aside_, ec);
}

void RecordOutput::Deliver() {
  if (!aside_) return;
  // The open descriptor keeps the data readable once the name is unlinked below.
  const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw Exception(SystemErrorText(errno, &path_));
  ::unlink(path_.c_str());
  TextOutput out(nullptr, stdoutFd_);
  constexpr std::size_t kBlock = 1u << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  try {
    for (;;) {
      const ssize_t n = ::read(in, buffer.get(), kBlock);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Exception(SystemErrorText(errno, &path_));
      if (n == 0) break;
      out.Write({buffer.get(), static_cast<std::size_t>(n)});
    }
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

}  // namespace recedit::cli
