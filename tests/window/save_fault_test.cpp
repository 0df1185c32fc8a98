/*
 * Makes saves fail at chosen system calls, and once on a truly full disk, then checks what is left
 * on disk, in memory and in the messages. PrepareOldFile puts known old bytes where the save will
 * write and sets up new content, Save runs the settings or the record path, and the test compares
 * the directory, the file and the message. The rule checked is that the old file survives with no
 * extra file beside it, except when the folder's fsync fails, since the rename has then already
 * happened.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "atomic_replace.h"
#include "block_file.h"
#include "failing_system_calls.h"
#include "record_file_support.h"
#include "settings_file.h"
#include "settings_location.h"

namespace recedit::testing {
namespace {

enum class Target { RecordFile, SettingsFile };

std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Saves a record file or the settings file over an old one while one system call fails.
class SaveFault : public RecordFileTest,
                  public ::testing::WithParamInterface<std::tuple<Target, Fault>> {
 protected:
  [[nodiscard]] Target target() const { return std::get<0>(GetParam()); }
  [[nodiscard]] Fault fault() const { return std::get<1>(GetParam()); }

  // The file the save replaces, holding oldBytes.
  std::string PrepareOldFile() {
    if (target() == Target::SettingsFile) {
      const std::string path = LocateSettings(dir.string() + "/").write;
      WriteFile(path, oldBytes);
      form->settings.format.id = "NEW";
      return path;
    }
    const std::string path = Path("data.bin");
    WriteFile(path, oldBytes);
    SetLayout({{4, FieldType::Asciiz}, {2, FieldType::Unsigned}}, 3);
    SetRow(1, {"abc", "513"});
    SetRow(2, {"d", "0"});
    SetRow(3, {"", "65535"});
    // SaveAs gets its path from this prepared answer, so the save lands on the old file.
    platform.fileDialogAnswers = {path};
    return path;
  }

  void Save() {
    if (target() == Target::SettingsFile) {
      form->settings.Save();
    } else {
      form->files.SaveAs();
    }
  }

  // The explicit length keeps the bytes after the embedded zero: 9 for the text plus 3 make 12,
  // where a plain C string would stop at 9.
  const std::string oldBytes = std::string("old bytes\0\1\2", 12);
};

TEST_P(SaveFault, LeavesTheOldFileAndTellsTheSystemsMessage) {
  const std::string path = PrepareOldFile();
  // Listed after the old file exists, so that a name added by the save shows as a difference.
  const std::set<std::string> before = Names(dir);
  platform.messages.clear();
  {
    // The failure lasts for this block, so the listing and the reads below work with normal system
    // calls.
    FailingSystemCalls failing(fault());
    Save();
  }
  EXPECT_EQ(Names(dir), before) << "a temporary file was left";
  ASSERT_EQ(platform.messages.size(), 1u);
  const std::string systemText = SystemErrorText(FailingSystemCalls::Code(fault()), &path);
  if (fault() == Fault::FolderFsync) {
    // The rename happened: the new file is in place, and the user hears it may not last.
    EXPECT_NE(ReadFile(path), oldBytes);
    EXPECT_EQ(platform.messages[0].text, systemText + "\r\n" + kNotDurableText);
  } else {
    EXPECT_EQ(ReadFile(path), oldBytes);
    EXPECT_EQ(platform.messages[0].text, systemText);
  }
  if (target() == Target::RecordFile) {
    EXPECT_NE(platform.status[0], "Data is saved");
    EXPECT_TRUE(form->document.Modified()) << "a save not known to be on disk counts as done";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCall, SaveFault,
    ::testing::Combine(::testing::Values(Target::RecordFile, Target::SettingsFile),
                       ::testing::Values(Fault::CreateTemp, Fault::WriteNoSpace, Fault::WriteIo,
                                         Fault::ShortWrite, Fault::Fsync, Fault::Close,
                                         Fault::Rename, Fault::FolderFsync)));

// A real full file system: a small tmpfs, where the test may mount one.
class FullFileSystem : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    mountPoint = dir / "small";
    std::filesystem::create_directory(mountPoint);
    if (::geteuid() != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,nr_inodes=16") != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    // Set once the mount has worked: TearDown also runs after a skipped SetUp and must not unmount
    // then.
    mounted = true;
  }
  void TearDown() override {
    if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    RecordFileTest::TearDown();
  }
  std::filesystem::path mountPoint;
  bool mounted = false;
};

TEST_F(FullFileSystem, ASaveThatDoesNotFitLeavesTheOldFile) {
  const std::string path = (mountPoint / "data.bin").string();
  // The 20000 old bytes and 60000 new ones need 80000, more than the 65536 of the mount, though
  // the new file alone would fit. The save thus fails because the old file is kept until the new
  // one is written.
  const std::string oldBytes(20000, 'o');
  WriteFile(path, oldBytes);
  SetLayout({{200, FieldType::Asciiz}}, 300);  // 60000 bytes: not both beside each other in 64 KiB
  SetRow(1, {"new"});
  platform.fileDialogAnswers = {path};
  form->files.SaveAs();
  EXPECT_EQ(ReadFile(path), oldBytes);
  EXPECT_EQ(Names(mountPoint), std::set<std::string>{"data.bin"});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, SystemErrorText(ENOSPC, &path));
}

}  // namespace
}  // namespace recedit::testing
