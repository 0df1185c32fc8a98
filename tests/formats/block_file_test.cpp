/*
 * Checks block-wise reading and writing through a caller's handle, and the texts of the exceptions
 * thrown on failure. A handle of kNoHandle makes the first call open the file; later calls go on
 * from the same position and disregard the path, until a call asks for closing or fails, which
 * sets the handle back to kNoHandle. A null handle pointer means that the file is opened and
 * closed within the one call. The tests use real files, directories, a pipe and a device, and
 * compare whole messages.
 */
#include "block_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "exception.h"

#include "temp_dir.h"

namespace recedit::testing {
namespace {

class BlockFileTest : public ::testing::Test {
 protected:

  [[nodiscard]] std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Make(const std::string& name, const std::string& content) {
    // The stream is a temporary, destroyed at the end of the statement, so the content is flushed
    // and the file closed before its path is returned.
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  [[nodiscard]] static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened also gives an empty string, so a test that expects emptiness
    // must check separately that the file exists.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The message of the Exception that f throws; fails the test when it throws none.
  template <typename F>
  static std::string MessageOf(F f) {
    // Only Exception is caught here; anything else passes through and is reported by the test
    // framework.
    try {
      f();
    } catch (const Exception& e) {
      return e.what();
    }
    // ADD_FAILURE records the failure and goes on; FAIL would not compile in a function that
    // returns a value.
    ADD_FAILURE() << "no exception";
    return {};
  }
  // F_GETFD changes nothing and gives -1 for a closed descriptor. A number that a later open has
  // taken again counts as open.
  [[nodiscard]] static bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

  TempDir temp_{"recedit-block"};
  const std::filesystem::path& dir = temp_.path;
};

TEST_F(BlockFileTest, ShortReadsAreBadFile) {
  const std::string path = Make("one", "x");
  char buffer[2];
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(path, buffer, 2, nullptr, true, 0); }),
            "Bad file\r\n" + path);

  int handle = kNoHandle;
  EXPECT_TRUE(ReadBlock(path, buffer, 1, &handle, false, 0));
  EXPECT_EQ(buffer[0], 'x');
  // The one byte is already consumed, so this read meets the end at once and gives the same
  // message as a read cut short midway.
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(path, buffer, 2, &handle, true, 0); }),
            "Bad file\r\n" + path);
  EXPECT_EQ(handle, kNoHandle);
}

TEST_F(BlockFileTest, ReadsBlockAfterBlockThroughOneHandle) {
  const std::string path = Make("data", "abcdef");
  int handle = kNoHandle;
  char buffer[3];
  // Opens the file itself, as handle is still kNoHandle, and leaves the position at the start: the
  // next read gives "abc".
  EXPECT_FALSE(AtFileEnd(handle, path, false));
  EXPECT_TRUE(ReadBlock("ignored once open", buffer, 3, &handle, false, 0));
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_TRUE(ReadBlock(path, buffer, 3, &handle, false, 0));
  EXPECT_EQ(std::string(buffer, 3), "def");
  EXPECT_TRUE(AtFileEnd(handle, path, false));
  // Kept because the next call resets handle, while the check needs the old number.
  const int fd = handle;
  // A read of zero bytes serves only to close; it returns false although nothing went wrong.
  EXPECT_FALSE(ReadBlock(path, nullptr, 0, &handle, true, 0));
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_FALSE(IsOpen(fd));
}

TEST_F(BlockFileTest, MissingFileIsToleratedOnlyForItsOwnCode) {
  const std::string missing = Path("absent");
  char buffer[1];
  int handle = kNoHandle;
  EXPECT_FALSE(ReadBlock(missing, buffer, 1, &handle, true, ENOENT));
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(missing, buffer, 1, nullptr, true, 0); }),
            SystemErrorText(ENOENT, &missing));
  // The tolerated code must match the actual one: allowing EACCES does not excuse ENOENT.
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(missing, buffer, 1, nullptr, true, EACCES); }),
            SystemErrorText(ENOENT, &missing));
}

// The system gives one code for both; only a missing file is the normal first run.
TEST_F(BlockFileTest, MissingDirectoryRaisesEvenWhereAMissingFileIsTolerated) {
  const std::string inMissingDir = Path("absent-dir/Varnok.cfg");
  // A path that continues below a regular file fails with ENOTDIR, a code of its own.
  const std::string underAFile = Make("plain", "") + "/Varnok.cfg";
  char buffer[1];
  // ENOENT is passed as tolerated and is also the code of this failure, yet the call must throw,
  // so the code alone cannot decide.
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(inMissingDir, buffer, 1, nullptr, true, ENOENT); }),
            SystemErrorText(ENOENT, &inMissingDir));
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(underAFile, buffer, 1, nullptr, true, ENOENT); }),
            SystemErrorText(ENOTDIR, &underAFile));
  EXPECT_EQ(MessageOf([&] { WriteBlock(inMissingDir, "x", 1, nullptr, true); }),
            SystemErrorText(ENOENT, &inMissingDir));
}

TEST_F(BlockFileTest, WriteCreatesEmptiesAndAppendsThroughTheHandle) {
  // The old 12 bytes are longer than the 4 written below, so leftovers would show if the first
  // write did not empty the file.
  const std::string path = Make("out", "old contents");
  int handle = kNoHandle;
  WriteBlock(path, "ab", 2, &handle, false);
  EXPECT_NE(handle, kNoHandle);
  WriteBlock("ignored once open", "cd", 2, &handle, false);
  // Passing true does not empty a file whose handle is already open; "abcd" is still there below.
  EXPECT_TRUE(AtFileEnd(handle, path, true));
  const int fd = handle;
  // With an open handle, writing zero bytes only closes it and keeps the content. The same call
  // further down starts from kNoHandle, so it opens the file first and thereby empties it.
  WriteBlock(path, nullptr, 0, &handle, true);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_EQ(Content(path), "abcd");

  WriteBlock(path, nullptr, 0, &handle, true);  // on -1: empties and closes
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Content(path), "");

  WriteBlock(Path("new"), "z", 1, nullptr, true);
  EXPECT_EQ(Content(Path("new")), "z");
}

TEST_F(BlockFileTest, NewFilesFollowTheUmask) {
  // Fixed at 022 so that 0666 becomes 0644, and restored before the first ASSERT, which could
  // leave the test early.
  const mode_t old = ::umask(022);
  WriteBlock(Path("mode"), "z", 1, nullptr, true);
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(Path("mode").c_str(), &info), 0);
  // st_mode also holds the file type, which the mask removes.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Nobody can reach a temporary handle afterwards, so it is closed even without closeAfter.
TEST_F(BlockFileTest, TemporaryHandleIsNeverLeftOpen) {
  const std::string path = Make("data", "abc");
  // POSIX hands out the lowest free descriptor, so after the close below, an open inside ReadBlock
  // gets this same number. Finding it open afterwards would mean a leaked descriptor.
  const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_NE(probe, -1);
  ::close(probe);  // the next open reuses the lowest free descriptor
  char buffer[3];
  EXPECT_TRUE(ReadBlock(path, buffer, 3, nullptr, false, 0));
  EXPECT_FALSE(IsOpen(probe));
  WriteBlock(Path("w"), "x", 1, nullptr, false);
  EXPECT_FALSE(IsOpen(probe));
}

TEST_F(BlockFileTest, AtFileEndOnAnEmptyFile) {
  const std::string path = Make("empty", "");
  int handle = kNoHandle;
  EXPECT_TRUE(AtFileEnd(handle, path, false));
  EXPECT_NE(handle, kNoHandle);  // stays open
  ::close(handle);

  handle = kNoHandle;
  const std::string written = Make("to-empty", "contents");
  // Opening for writing empties the file, so it is at its end although it held 8 bytes.
  EXPECT_TRUE(AtFileEnd(handle, written, true));
  ::close(handle);
  EXPECT_EQ(Content(written), "");

  handle = kNoHandle;
  const std::string missing = Path("absent");
  EXPECT_EQ(MessageOf([&] { (void)AtFileEnd(handle, missing, false); }),
            SystemErrorText(ENOENT, &missing));
  // A failed open leaves no descriptor behind for the caller to close.
  EXPECT_EQ(handle, kNoHandle);
}

// A directory opens for reading on this system; its read fails, and that failure must name the
// system's reason rather than pass for a short file.
TEST_F(BlockFileTest, DirectoryGivenAsAFile) {
  const std::string path = dir.string();
  char buffer[4];
  int handle = kNoHandle;
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(path, buffer, 4, &handle, true, ENOENT); }),
            SystemErrorText(EISDIR, &path));
  EXPECT_EQ(handle, kNoHandle);
  // For writing, the open itself is refused with EISDIR, whereas the read above fails only after a
  // successful open.
  EXPECT_EQ(MessageOf([&] { WriteBlock(path, "x", 1, nullptr, true); }),
            SystemErrorText(EISDIR, &path));
}

// A named pipe without a writer would block the open, and so the program, for good.
TEST_F(BlockFileTest, PipeWithoutWriterFailsInsteadOfWaiting) {
  const std::string path = Path("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ::alarm(20);  // a regression ends the run rather than hanging it
  char buffer[2];
  // A pipe opened without waiting and without a writer reads as ended, so 0 of the 2 bytes arrive
  // and the text for a short file is expected.
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(path, buffer, 2, nullptr, true, 0); }),
            "Bad file\r\n" + path);
  ::alarm(0);
}

TEST_F(BlockFileTest, FileWithoutReadRights) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = Make("secret", "abc");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  char buffer[3];
  EXPECT_EQ(MessageOf([&] { (void)ReadBlock(path, buffer, 3, nullptr, true, ENOENT); }),
            SystemErrorText(EACCES, &path));
  EXPECT_EQ(MessageOf([&] { WriteBlock(path, "x", 1, nullptr, true); }),
            SystemErrorText(EACCES, &path));
}

TEST_F(BlockFileTest, FullDeviceGivesTheSystemText) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string path = "/dev/full";
  int handle = kNoHandle;
  // The device opens normally and refuses the write with ENOSPC; the handle opened on the way must
  // be closed again.
  EXPECT_EQ(MessageOf([&] { WriteBlock(path, "abc", 3, &handle, true); }),
            SystemErrorText(ENOSPC, &path));
  EXPECT_EQ(handle, kNoHandle);
}

TEST(SystemErrorTextTest, SystemTextThenTheNameOnItsOwnLine) {
  const std::string name = "C:/data/x.bin";
  const std::string plain = SystemErrorText(ENOENT, nullptr);
  EXPECT_EQ(plain, std::strerror(ENOENT));
  EXPECT_EQ(SystemErrorText(ENOENT, &name), plain + "\r\n'C:/data/x.bin'");
  EXPECT_EQ(SystemErrorText(ENOSPC, nullptr), std::strerror(ENOSPC));
}

TEST(SystemErrorTextTest, CodesWithoutTextAreUnknown) {
  // The colon sets this apart from glibc's own "Unknown error 99999", so strerror's text is not
  // passed on as it is.
  EXPECT_EQ(SystemErrorText(99999, nullptr), "Unknown error: 99999");
  EXPECT_EQ(SystemErrorText(-3, nullptr), "Unknown error: -3");
  const std::string name = "f";
  EXPECT_EQ(SystemErrorText(4242, &name), "Unknown error: 4242\r\n'f'");
}

}  // namespace
}  // namespace recedit::testing
