/*
 * Tests opening and saving through the window's file commands, on real files in the test's
 * directory. An open first settles unsaved changes, then reads the file and updates the grid,
 * title and current name; a save writes to that current name without a dialog. Success is reported
 * through a callback that the fixture records, so tests can tell a finished operation from one
 * that was refused or failed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "block_file.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FileCommandsTest : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    form->files.onFileDone = [this](const std::string& name) { done.push_back(name); };
  }
  // Names of files opened or saved successfully, in order; it stays empty after a cancelled or
  // failed operation.
  Names done;
};

// The flag is read after FileMenuOpening, which has to run again once a file is open.
TEST_F(FileCommandsTest, SaveIsEnabledOnlyWithACurrentFile) {
  form->menus.FileMenuOpening();
  EXPECT_FALSE(form->menus.save);
  WriteFile(Path("a.bin"), std::string(160, 'a'));
  Open(Path("a.bin"));
  form->menus.FileMenuOpening();
  EXPECT_TRUE(form->menus.save);
}

// With no file name to write to, Save does not fall back to asking for one: the edit stays unsaved
// and the directory stays empty.
TEST_F(FileCommandsTest, SaveWithoutACurrentFileDoesNothing) {
  SetCellText(form->document, 1, 1, "x");
  form->files.Save();
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(OtherFiles(dir, {}), Names{});
}

TEST_F(FileCommandsTest, SaveWritesTheCurrentFileWithoutADialog) {
  SetLayout({{2, FieldType::Unsigned}}, 1);
  SetRow(1, {"5"});
  Save(Path("a.bin"));
  SetCellText(form->document, 1, 1, "7");
  // Forgets dialogs from the setup, so the check below sees just what the second save shows.
  platform.fileDialogsShown.clear();
  form->files.Save();
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  EXPECT_EQ(ReadFile(Path("a.bin")), FileBytes().U16(7).data);
  EXPECT_FALSE(form->document.Modified());
  EXPECT_EQ(platform.status[0], "Data is saved");
  EXPECT_EQ(platform.title, "Binary record editor - a.bin");
  EXPECT_EQ(done, (Names{Path("a.bin"), Path("a.bin")}));
}

TEST_F(FileCommandsTest, SaveFailureShowsTheWritersMessageAndKeepsModified) {
  SetLayout({{2, FieldType::Unsigned}}, 1);
  Save(Path("a.bin"));
  done.clear();
  SetCellText(form->document, 1, 1, "7");
  fs::remove(Path("a.bin"));
  // A directory under the file's name makes the write fail, whatever permissions the test runs
  // with.
  fs::create_directory(Path("a.bin"));
  form->files.Save();
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(form->document.Modified());
  EXPECT_TRUE(done.empty());
}

// A file opened directly keeps its exact name: no ".bin" is added, unlike the command line.
TEST_F(FileCommandsTest, OpenFileOpensThatFileWithoutADialog) {
  WriteFile(Path("records"), FileBytes().Text("direct").Zeros(154).data);
  EXPECT_TRUE(form->files.Open(Path("records")));
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form->grid.Cell(1, 1), "direct");
  EXPECT_EQ(platform.title, "Binary record editor - records");
  EXPECT_EQ(form->document.FileName(), Path("records"));
  // Checked before the second open, which is cancelled.
  EXPECT_EQ(done, Names{Path("records")});
  // Later opens ask for their file again.
  platform.fileDialogAnswers = {std::nullopt};
  form->files.OpenChosen();
  EXPECT_EQ(platform.fileDialogsShown.size(), 1u);
}

TEST_F(FileCommandsTest, OpenFileAsksTheSaveQuestionFirst) {
  WriteFile(Path("b.bin"), std::string(160, 'b'));
  SetCellText(form->document, 1, 1, "edited");
  platform.answers = {Answer::Cancel};
  // False means the user cancelled; the edited table stays as it was. Answering No below drops the
  // edit and lets the open go on.
  EXPECT_FALSE(form->files.Open(Path("b.bin")));
  EXPECT_EQ(platform.questions, Names{"Data is modified. Save?"});
  EXPECT_EQ(form->grid.Cell(1, 1), "edited");
  EXPECT_TRUE(done.empty());

  platform.answers = {Answer::No};
  EXPECT_TRUE(form->files.Open(Path("b.bin")));
  // The first field is 32 bytes wide, so its cell shows 32 of the file's 160 bytes.
  EXPECT_EQ(form->grid.Cell(1, 1), std::string(32, 'b'));
}

TEST_F(FileCommandsTest, OpenFileOfAMissingFileShowsTheUsualMessage) {
  const std::string path = Path("gone.bin");
  // Returns true although nothing could be read: the result says that the user did not cancel, not
  // that a file was opened. The message and the empty done list show the failure.
  EXPECT_TRUE(form->files.Open(path));
  EXPECT_EQ(MessageTexts(), Names{SystemErrorText(ENOENT, &path)});
  EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace recedit::testing
