/*
 * Runs AtomicReplace against real files in a temporary directory and checks what a reader of that
 * directory would find afterwards. New bytes gather in a temporary file, and Commit puts that file
 * in the target's place; destruction without Commit drops it. The fixture's Replace helper runs
 * the whole sequence and turns a thrown Exception into text, so most tests compare that text
 * first, then the target's content, then the names left in the directory. Failures come either
 * from the file system itself or from FailingSystemCalls, which stays in force for the scope it is
 * declared in.
 */
#include "atomic_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "block_file.h"
#include "exception.h"
#include "failing_system_calls.h"
#include "record_bytes.h"
#include "record_file.h"
#include "settings_file.h"
#include "settings_location.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

namespace fs = std::filesystem;

class AtomicReplaceTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string Path(const char* name) const { return (temp_.path / name).string(); }
  // Replaces path with bytes; the text of the failure, or empty.
  static std::string Replace(const std::string& path, const std::string& bytes) {
    // Opening, writing and committing share one try block, so a failure at any step comes back as
    // text. Unwinding destroys the AtomicReplace before the handler runs, so a caller that lists
    // the directory afterwards sees the state after clean-up.
    try {
      AtomicReplace file(path);
      file.Write(bytes.data(), bytes.size());
      file.Commit();
    } catch (const Exception& e) {
      return e.what();
    }
    return {};
  }
  TempDir temp_{"recedit-replace"};
  // Refers into temp_, so it is declared after it; members are initialised in the order of
  // declaration.
  const fs::path& dir = temp_.path;
};

TEST_F(AtomicReplaceTest, OverADirectoryFailsAndLeavesNoTemporaryFile) {
  const std::string path = Path("d.bin");
  fs::create_directory(path);
  EXPECT_EQ(Replace(path, "new"), SystemErrorText(EISDIR, &path));
  // The names expected to be there are passed in, so an empty result means that nothing else was
  // left behind.
  EXPECT_EQ(OtherFiles(dir, {"d.bin"}), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(AtomicReplaceTest, IntoAMissingDirectoryFails) {
  const std::string path = Path("nowhere/t.bin");
  // The message names the target that was asked for, not the temporary file.
  EXPECT_EQ(Replace(path, "new"), SystemErrorText(ENOENT, &path));
}

TEST_F(AtomicReplaceTest, KeepsThePermissionsOfTheFileItReplaces) {
  WriteFile(Path("t.bin"), "old");
  // These bits are 0640. A newly created file would get 0644 under a umask of 022, so equality
  // after the replace shows that the old mode was carried over.
  fs::permissions(Path("t.bin"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Replace(Path("t.bin"), "new bytes"), "");
  EXPECT_EQ(ReadFile(Path("t.bin")), "new bytes");
  EXPECT_EQ(fs::status(Path("t.bin")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // The umask belongs to the whole process, so it is fixed for one call and put back at once. A
  // new file then has 0666 without 022, which is 0644, whatever the umask of the shell that
  // started the test.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(Replace(Path("new.bin"), "new"), "");
  ::umask(mask);
  EXPECT_EQ(fs::status(Path("new.bin")).permissions(), static_cast<fs::perms>(0644));
}

TEST_F(AtomicReplaceTest, ThroughASymbolicLinkReplacesTheFileAndKeepsTheLink) {
  WriteFile(Path("real.bin"), "old");
  fs::create_symlink(Path("real.bin"), Path("link.bin"));
  // A rename onto the link's own path would put a regular file there and leave real.bin with
  // "old"; the next two checks would both fail.
  EXPECT_EQ(Replace(Path("link.bin"), "new bytes"), "");
  EXPECT_TRUE(fs::is_symlink(Path("link.bin")));
  EXPECT_EQ(ReadFile(Path("real.bin")), "new bytes");
  EXPECT_EQ(OtherFiles(dir, {"real.bin", "link.bin"}), std::vector<std::string>{});
}

TEST_F(AtomicReplaceTest, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  WriteFile(Path("t.bin"), "old");
  // Only the file is read-only; its directory stays writable. A rename asks for rights on the
  // directory alone and would succeed, so the refusal has to come from the file's own permissions.
  fs::permissions(Path("t.bin"), fs::perms::owner_read);
  const std::string path = Path("t.bin");
  EXPECT_EQ(Replace(path, "new"), SystemErrorText(EACCES, &path));
  EXPECT_EQ(ReadFile(path), "old");
}

// Where a temporary file of a predictable name would once have been made, a planted link leads
// outside; saving must neither follow it nor touch what it leads to.
TEST_F(AtomicReplaceTest, LinksPlantedAtTemporaryNamesAreNotFollowed) {
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  const std::string victim = (outside / "victim").string();
  WriteFile(victim, "precious");
  const std::string settings = LocateSettings(dir.string() + "/").write;
  const std::string data = Path("data.bin");
  // The process id is this process's own, so the names built from it below are the ones a scheme
  // based on the process id would pick now.
  const std::string pid = std::to_string(::getpid());
  for (const std::string& name : {settings, data}) {
    // Three names for each of the two files make six links, all leading to victim.
    for (const std::string& temp : {name + "." + pid + ".tmp", name + ".tmp", name + "~"}) {
      fs::create_symlink(victim, temp);
    }
  }
  const HeaderItems format{.id = "ID"};
  WriteSettingsFile(settings, format);
  Document document;
  {
    Change change(document, "cells");
    change.SetFields({{4, FieldType::Asciiz}});
    // With the cell at 1, 1 this size gives one record of 4 bytes, "abc" and its closing zero.
    change.SetSize(2, 2);
    change.SetCell(1, 1, "abc");
    change.Commit({});
  }
  WriteRecordFile(data, format, document);

  EXPECT_EQ(ReadFile(victim), "precious");
  // The planted link is still there and still leads to victim, so it was neither replaced nor
  // removed.
  EXPECT_EQ(fs::read_symlink(data + "." + pid + ".tmp"), victim);
  EXPECT_FALSE(fs::is_symlink(data));
  // The explicit length of 6 keeps the closing zero: 2 bytes of ID and 4 of the field.
  EXPECT_EQ(ReadFile(data), std::string("IDabc\0", 6));
  // substr throws when the string is shorter than 11 bytes, so an empty settings file fails here
  // as well.
  EXPECT_EQ(ReadFile(settings).substr(11, 2), "ID");
}

TEST_F(AtomicReplaceTest, WithoutACommitTheTargetStaysAndTheTemporaryFileGoes) {
  WriteFile(Path("t.bin"), "old");
  {
    AtomicReplace file(Path("t.bin"));
    file.Write("new", 3);
    // Shows that a temporary file did exist, without which the empty listing below would prove
    // little.
    EXPECT_TRUE(fs::exists(file.TemporaryPath()));
  }
  EXPECT_EQ(ReadFile(Path("t.bin")), "old");
  EXPECT_EQ(OtherFiles(dir, {"t.bin"}), std::vector<std::string>{});
}

TEST_F(AtomicReplaceTest, WriteAtFillsInAValueAndLeavesThePosition) {
  AtomicReplace file(Path("t.bin"));
  file.Write("ab??ef", 6);
  // The bytes become "abcdef" and the position stays at 6, so "gh" is appended to give "abcdefgh",
  // and DropLast takes the "h". Had WriteAt moved the position, "gh" would overwrite "ef".
  file.WriteAt(2, "cd", 2);
  file.Write("gh", 2);
  file.DropLast(1);
  file.Commit();
  EXPECT_EQ(ReadFile(Path("t.bin")), "abcdefg");
}

// Bytes written past the page cache from every place within a block of the disk, and from a
// buffer placed otherwise, read back as written, before and after bytes written the usual way.
TEST_F(AtomicReplaceTest, WriteDirectWritesTheBytesAsWriteDoes) {
  std::string bytes(8 * kDirectBlock, '\0');
  // The term i / 251 keeps the pattern from repeating every 256 bytes; without it, bytes displaced
  // by a multiple of 256 would look right.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  std::vector<std::uint8_t> room(8 * kDirectBlock);
  // Moves up to the next address divisible by kDirectBlock. A start 10 bytes past a boundary moves
  // on by kDirectBlock - 10, and one already on a boundary moves a whole block, so at least seven
  // blocks remain.
  std::uint8_t* const block =
      room.data() + kDirectBlock - reinterpret_cast<std::uintptr_t>(room.data()) % kDirectBlock;
  for (const std::size_t lead :
       {std::size_t{0}, std::size_t{1}, kDirectBlock - 1, kDirectBlock, kDirectBlock + 77}) {
    for (const std::size_t size : {std::size_t{5}, kDirectBlock, 3 * kDirectBlock + 9}) {
      for (const std::size_t misplaced : {std::size_t{0}, std::size_t{1}}) {
        {
          AtomicReplace file(Path("t.bin"));
          file.Write(bytes.data(), lead);
          // The offset is asked for once, after the lead is written. The second part is handed
          // over at the same address although the file has grown by size bytes, which covers a
          // buffer that no longer suits the position.
          std::uint8_t* const data = block + file.DirectOffset() + misplaced;
          for (const int part : {0, 1}) {
            std::memcpy(data, bytes.data() + lead + part * size, size);
            file.WriteDirect(data, size);
          }
          file.Write(bytes.data() + lead + 2 * size, 3);
          file.Commit();
        }
        const std::string written = ReadFile(Path("t.bin"));
        const std::string expected = bytes.substr(0, lead + 2 * size + 3);
        // Compared as a bool so that a mismatch reports the first differing offset instead of
        // printing several blocks of raw bytes.
        EXPECT_TRUE(written == expected)
            << lead << " bytes, then " << size << ", misplaced by " << misplaced << ": "
            << written.size() << " bytes, differing from "
            << std::mismatch(written.begin(), written.end(), expected.begin(), expected.end())
                       .first -
                   written.begin();
      }
    }
  }
}

// A write past the page cache that fails leaves the old file too, and no temporary file.
TEST_F(AtomicReplaceTest, AFailedWriteDirectLeavesTheOldFile) {
  const std::string path = Path("data.bin");
  WriteFile(path, "old");
  std::vector<std::uint8_t> room(5 * kDirectBlock, 'x');
  std::uint8_t* const block =
      room.data() + kDirectBlock - reinterpret_cast<std::uintptr_t>(room.data()) % kDirectBlock;
  for (const Fault fault : {Fault::WriteIo, Fault::WriteNoSpace, Fault::ShortWrite}) {
    {
      // Declared before file and so destroyed after it: the clean-up in AtomicReplace's destructor
      // also runs with the fault in force.
      FailingSystemCalls failing(fault);
      AtomicReplace file(path);
      EXPECT_THROW(file.WriteDirect(block, 3 * kDirectBlock), Exception);
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(OtherFiles(dir, {"data.bin"}), std::vector<std::string>{});
  }
}

// One system call of a replace fails: the target stays as it was (unless only the folder could
// not be synced after the rename), no temporary file stays, and the system's text is thrown.
class AtomicReplaceFault : public AtomicReplaceTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(AtomicReplaceFault, LeavesTheOldFileAndThrowsTheSystemsText) {
  const std::string path = Path("data.bin");
  // The length is given because the bytes contain a zero: 9 letters and spaces plus 3 control
  // bytes make 12.
  const std::string oldBytes("old bytes\0\1\2", 12);
  WriteFile(path, oldBytes);
  std::string failure;
  {
    // The scope ends before the checks, which need working system calls to list and read the
    // directory.
    FailingSystemCalls failing(GetParam());
    failure = Replace(path, "new bytes");
  }
  EXPECT_EQ(OtherFiles(dir, {"data.bin"}), std::vector<std::string>{})
      << "a temporary file was left";
  const std::string systemText = SystemErrorText(FailingSystemCalls::Code(GetParam()), &path);
  // The rename has already happened when the folder's sync fails, so the new bytes are in place
  // and the message gains a second part saying so.
  if (GetParam() == Fault::FolderFsync) {
    EXPECT_EQ(ReadFile(path), "new bytes");
    EXPECT_EQ(failure, systemText + "\r\n" + kNotDurableText);
  } else {
    EXPECT_EQ(ReadFile(path), oldBytes);
    EXPECT_EQ(failure, systemText);
  }
}

// Makes a separate test of each listed fault; a value added to Fault is covered only once it is
// listed here too.
INSTANTIATE_TEST_SUITE_P(EachCall, AtomicReplaceFault,
                         ::testing::Values(Fault::CreateTemp, Fault::WriteNoSpace, Fault::WriteIo,
                                           Fault::ShortWrite, Fault::Fsync, Fault::Close,
                                           Fault::Rename, Fault::FolderFsync));

}  // namespace
}  // namespace recedit::testing
