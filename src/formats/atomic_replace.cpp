#include "atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "block_file.h"
#include "exception.h"
#include "system_calls.h"

namespace recedit {

namespace {

constexpr int kNoDirect = -2;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AtomicReplace::AtomicReplace(std::string target) : target_(std::move(target)) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(target_, ec);
  real_ = ec ? target_ : resolved.string();

  mode_t mode = 0;
  struct stat st {};
  const bool exists = ::stat(real_.c_str(), &st) == 0;
  if (exists) {
    // A file we may not write stays as it is, as if it had been opened for writing.
    if (::access(real_.c_str(), W_OK) != 0) Fail(errno);
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string pattern = real_ + ".XXXXXX";
  int fd = Sys().mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0 && errno == ENAMETOOLONG) {
    pattern = DirectoryOf(real_) + "/.recedit-XXXXXX";
    fd = Sys().mkostemp(pattern.data(), O_CLOEXEC);
  }
  if (fd < 0) Fail(errno);
  fd_ = fd;
  temp_ = pattern;
  if (exists) (void)::fchown(fd, st.st_uid, st.st_gid);
  (void)::fchmod(fd, mode);
}

AtomicReplace::~AtomicReplace() {
  if (direct_ >= 0) ::close(direct_);
  if (fd_ >= 0) Sys().close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicReplace::Fail(int code) { throw Exception(SystemErrorText(code, &target_)); }

void AtomicReplace::Write(const void* data, std::size_t count) {
  WriteBlock(target_, data, count, &fd_, false);
}

std::size_t AtomicReplace::DirectOffset() const {
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  return end < 0 ? 0 : static_cast<std::size_t>(end) % kDirectBlock;
}

void AtomicReplace::WriteDirect(std::uint8_t* data, std::size_t count) {
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  if (end < 0) Fail(errno);
  const std::size_t head = static_cast<std::size_t>(end) % kDirectBlock;
  std::uint8_t* const start = data - head;
  if (direct_ == -1) {
    direct_ = ::open(temp_.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
    if (direct_ < 0) direct_ = kNoDirect;
  }
  const std::size_t whole = (head + count) / kDirectBlock * kDirectBlock;
  std::size_t done = 0;
  if (direct_ >= 0 && whole > 0 && reinterpret_cast<std::uintptr_t>(start) % kDirectBlock == 0) {
    // The block the file ends in is written again whole, its first bytes read back.
    if (head != 0) {
      const ssize_t n = ::pread(fd_, start, head, end - static_cast<off_t>(head));
      if (n != static_cast<ssize_t>(head)) Fail(n < 0 ? errno : EIO);
    }
    if (::lseek(direct_, end - static_cast<off_t>(head), SEEK_SET) < 0) Fail(errno);
    while (done < whole) {
      const ssize_t n = Sys().write(direct_, start + done, whole - done);
      if (n < 0 && errno == EINTR) continue;
      // A file system that takes no such writes (or not of this alignment) gets the rest through
      // the page cache.
      if (n < 0 && errno == EINVAL) {
        ::close(direct_);
        direct_ = kNoDirect;
        break;
      }
      if (n < 0) Fail(errno);
      if (n == 0) Fail(ENOSPC);
      done += static_cast<std::size_t>(n);
    }
  }
  if (done < head) done = head;  // the block's first bytes are in the file already
  if (::lseek(fd_, end - static_cast<off_t>(head) + static_cast<off_t>(done), SEEK_SET) < 0) {
    Fail(errno);
  }
  Write(start + done, head + count - done);
}

std::uint64_t AtomicReplace::CopyFrom(int descriptor, std::uint64_t offset, std::uint64_t count) {
  auto at = static_cast<off_t>(offset);
  std::uint64_t copied = 0;
  while (copied < count) {
    const ssize_t n = Sys().copyFileRange(descriptor, &at, fd_, count - copied);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0) {
      // Files the kernel cannot copy between are written the ordinary way.
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
          errno == EBADF) {
        break;
      }
      Fail(errno);
    }
    copied += static_cast<std::uint64_t>(n);
  }
  return copied;
}

void AtomicReplace::StartWriteback() { (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); }

void AtomicReplace::DropLast(std::uint64_t count) {
  const off_t end = ::lseek(fd_, -static_cast<off_t>(count), SEEK_CUR);
  if (end < 0 || ::ftruncate(fd_, end) != 0) Fail(errno);
}

void AtomicReplace::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
  const off_t here = ::lseek(fd_, 0, SEEK_CUR);
  if (here < 0 || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(errno);
  Write(data, count);
  if (::lseek(fd_, here, SEEK_SET) < 0) Fail(errno);
}

void AtomicReplace::Commit() {
  if (direct_ >= 0) ::close(direct_);
  direct_ = kNoDirect;
  if (Sys().fsync(fd_) != 0) Fail(errno);
  // A failed close may mean the data never reached the disk: the save fails like any other step.
  const int fd = fd_;
  fd_ = -1;
  if (Sys().close(fd) != 0) Fail(errno);
  if (Sys().rename(temp_.c_str(), real_.c_str()) != 0) Fail(errno);
  temp_.clear();
  // The new name is durable only once the folder is on disk too. The old file is gone by now,
  // so a failure here cannot be undone: the user hears that the new file may not last a crash.
  // A folder we may not open, or one whose file system cannot sync folders, is taken as it is.
  const int dir = Sys().openDirectory(DirectoryOf(real_).c_str());
  if (dir < 0) return;
  const int failure = Sys().fsyncDirectory(dir) == 0 ? 0 : errno;
  Sys().close(dir);
  if (failure != 0 && failure != EINVAL && failure != EROFS) {
    throw Exception(SystemErrorText(failure, &target_) + "\r\n" + kNotDurableText);
  }
}

}  // namespace recedit
