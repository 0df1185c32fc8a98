/*
 * Gives callers one kind of descriptor whatever standard input is. RegularFileOf duplicates a
 * regular file still at its start and copies other input, block by block, into a file from
 * UnnamedTemporaryFile.
 */
#include "standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "block_file.h"
#include "exception.h"

namespace recedit::cli {
namespace {

const std::string kStandardInput = "standard input";

[[noreturn]] void Fail(int error, const std::string& name) {
  throw Exception(SystemErrorText(error, &name));
}

int UnnamedTemporaryFile(std::string& dir) {
  const char* tmp = std::getenv("TMPDIR");
  dir = tmp && *tmp ? tmp : "/tmp";
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only EOPNOTSUPP leads to the named file; other errors go to the caller in errno.
  if (fd >= 0 || errno != EOPNOTSUPP) return fd;
  // File systems without unnamed files: a named one, removed at once.
  std::string path = dir + "/recedit-stdin-XXXXXX";
  const int named = ::mkostemp(path.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(path.c_str());
  return named;
}

}  // namespace

int RegularFileOf(int fd) {
  struct stat st {};
  // A file already read in part has a nonzero offset and is copied from there, so the bytes before
  // it stay out.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(fd, 0, SEEK_CUR) == 0) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) Fail(errno, kStandardInput);
    return copy;
  }
  std::string dir;
  const int file = UnnamedTemporaryFile(dir);
  if (file < 0) Fail(errno, dir);
  constexpr std::size_t kBlock = 1u << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, as close may change errno.
      const int error = errno;
      ::close(file);
      Fail(error, kStandardInput);
    }
    if (n == 0) break;
    // write may take fewer bytes than asked, so the rest is offered again.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(file, buffer.get() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        const int error = errno;
        ::close(file);
        Fail(error, dir);
      }
      done += w;
    }
  }
  // The offset now stands at the end of the copy, hence the reading by position.
  return file;
}

}  // namespace recedit::cli
