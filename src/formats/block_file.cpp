#include "block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "exception.h"
#include "printable.h"
#include "system_calls.h"

namespace recedit {

static_assert(sizeof(off_t) >= 8, "files of 4 GiB and more need 64-bit positions");

namespace {

// Larger files are no layout or header anyone wrote; reading them whole would only cost memory.
constexpr std::size_t kMaxTextFile = std::size_t{64} << 20;

int OpenForWrite(const std::string& fileName) {
  int fd;
  do {
    fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

// Without O_NONBLOCK, opening a named pipe waits for a writer, maybe forever; regular files
// ignore the flag.
int OpenForRead(const std::string& fileName) {
  int fd;
  do {
    fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

// Closing a descriptor must not be retried after EINTR on Linux: it is gone either way.
void CloseHandle(int& handle) {
  if (handle != kNoHandle) ::close(handle);
  handle = kNoHandle;
}

// ENOENT stands for both a missing file and a missing directory; only the first is the normal
// "not there yet" that callers may tolerate.
[[nodiscard]] bool DirectoryExists(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[noreturn]] void RaiseSystemError(int code, const std::string& fileName) {
  throw Exception(SystemErrorText(code, &fileName));
}

// A call without a handle variable works on a temporary one; nobody else can reach it, so it is
// closed whatever the caller asked.
struct HandleSlot {
  int temporary = kNoHandle;
  int* handle;
  bool closeAfter;
  HandleSlot(int* callerHandle, bool closeAfterIn)
      : handle(callerHandle != nullptr ? callerHandle : &temporary),
        closeAfter(closeAfterIn || callerHandle == nullptr) {}
  ~HandleSlot() { CloseHandle(temporary); }
  void CloseIfAsked() {
    if (closeAfter) CloseHandle(*handle);
  }
};

// Repeats transfer (a read or write of the bytes after the first done ones) until count bytes
// moved, the file ended or the call failed (failure then holds errno). Returns the bytes moved.
template <class Transfer>
std::size_t TransferAll(Transfer transfer, std::size_t count, int& failure) {
  std::size_t done = 0;
  failure = 0;
  while (done < count) {
    const ssize_t n = transfer(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

void WriteBlock(const std::string& fileName, const void* buffer, std::size_t count, int* handle,
                bool closeAfter) {
  HandleSlot slot(handle, closeAfter);
  int& fd = *slot.handle;
  if (fd == kNoHandle) {
    fd = OpenForWrite(fileName);
    if (fd == kNoHandle) RaiseSystemError(errno, fileName);
  }
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  int failure = 0;
  const std::size_t written =
      TransferAll([&](std::size_t done) { return Sys().write(fd, bytes + done, count - done); },
                  count, failure);
  slot.CloseIfAsked();
  if (failure != 0) RaiseSystemError(failure, fileName);
  if (written != count) RaiseSystemError(ENOSPC, fileName);
}

bool ReadBlock(const std::string& fileName, void* buffer, std::size_t count, int* handle,
               bool closeAfter, int toleratedError) {
  HandleSlot slot(handle, closeAfter);
  int& fd = *slot.handle;
  if (fd == kNoHandle) {
    fd = OpenForRead(fileName);
    if (fd == kNoHandle) {
      const int code = errno;
      if (toleratedError != 0 && code == toleratedError &&
          (code != ENOENT || DirectoryExists(fileName))) {
        return false;
      }
      RaiseSystemError(code, fileName);
    }
  }
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  int failure = 0;
  const std::size_t got = TransferAll(
      [&](std::size_t done) { return ::read(fd, bytes + done, count - done); }, count, failure);
  slot.CloseIfAsked();
  if (failure != 0) RaiseSystemError(failure, fileName);
  if (got != count) throw Exception("Bad file\r\n" + fileName);
  return got > 0;
}

bool AtFileEnd(int& handle, const std::string& fileName, bool forWrite) {
  if (handle == kNoHandle) {
    handle = forWrite ? OpenForWrite(fileName) : OpenForRead(fileName);
    if (handle == kNoHandle) RaiseSystemError(errno, fileName);
  }
  const off_t position = ::lseek(handle, 0, SEEK_CUR);
  if (position == -1) RaiseSystemError(errno, fileName);
  struct stat info {};
  if (::fstat(handle, &info) != 0) RaiseSystemError(errno, fileName);
  return position == info.st_size;
}

std::string SystemErrorText(int code, const std::string* fileName) {
  // The untranslated text: translated ones need not be Latin-1, which is how texts are shown.
  const char* text = nullptr;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  text = ::strerrordesc_np(code);
#else
  text = std::strerror(code);
  if (text != nullptr && std::strncmp(text, "Unknown error", 13) == 0) text = nullptr;
#endif
  std::string result;
  if (text != nullptr && *text != '\0') {
    result.assign(text, ::strnlen(text, 255));
  } else {
    result = "Unknown error: " + std::to_string(code);
  }
  // strerror texts lack the line break that puts the file name on a line of its own.
  if (fileName != nullptr) result += "\r\n'" + *fileName + "'";
  return result;
}

std::string NotRegularFileText(const std::string& path) {
  return Printable(path) + ": not a regular file (a device, FIFO or socket), so it is not read";
}

std::string ReadTextFile(const std::string& path) {
  // Not blocking: opening a FIFO would wait for a writer before the check below could refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw Exception(SystemErrorText(errno, &path));
  std::string text;
  int error = 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    // A device never ends, and a FIFO or socket waits for another program.
    throw Exception(NotRegularFileText(path));
  } else {
    char block[65536];
    for (;;) {
      const ssize_t n = ::read(fd, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      text.append(block, static_cast<std::size_t>(n));
      if (text.size() > kMaxTextFile) {
        ::close(fd);
        throw Exception(path + ": the file is larger than a layout can be (" +
                        std::to_string(kMaxTextFile >> 20) + " MB)");
      }
    }
  }
  ::close(fd);
  if (error != 0) throw Exception(SystemErrorText(error, &path));
  return text;
}

}  // namespace recedit
