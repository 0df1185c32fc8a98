/*
 * Checks what the about dialog shows and how Escape closes it. A dialog test writes an ELF file
 * with a version block at path, or leaves path without a file, then makes a VersionInfo from path
 * and builds the dialog on that. The last test needs neither file nor dialog and asks the running
 * program's own block. The process id and test name in path keep tests running side by side apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "about_dialog.h"
#include "elf_test_file.h"

namespace recedit::testing {
namespace {

class AboutDialogUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() /
            ("recedit-about-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
  }
  // remove reports a missing file by returning false rather than throwing, so tests that wrote
  // nothing pass through here too.
  void TearDown() override { std::filesystem::remove(path); }

  void WriteModule(std::vector<std::pair<std::string, std::string>> values) const {
    const ElfBytes file = ElfFile({{std::string(kVersionSectionName),
                                    BuildVersionBlock({{0x0409, 1252, std::move(values)}})}});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }

  std::string path;
};

TEST_F(AboutDialogUiTest, ShowsTheIconAndOneLinePerLineOfTheText) {
  WriteModule({{"CompanyName", "Company"},
               {"FileDescription", "Description"},
               {"ProductName", "Product"},
               {"ProductVersion", "2.3.0.7"},
               {"FileVersion", "2.3.0.7"},
               {"LegalCopyright", "Legal notice"},
               {"Comments", "Comments"}});
  VersionInfo versions(path);
  TForm5 dialog(versions, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("&Ok"));
  EXPECT_EQ(dialog.Image1->pixmap().size(), QSize(32, 32));
  EXPECT_EQ(dialog.Memo1->size(), QSize(225, 161));
  EXPECT_EQ(
      dialog.Memo1->toPlainText(),
      QStringLiteral("Company\n\nDescription\nProduct\nVersion 2.3 (Build 0.7)\n\nLegal notice"
                     "\n\nComments"));
  // Six lines of text and three empty ones.
  EXPECT_EQ(dialog.Memo1->document()->blockCount(), 9);
}

TEST_F(AboutDialogUiTest, EscapeWithAnyModifiersClosesFromAnyControl) {
  WriteModule({{"FileVersion", "1.0.0.0"}});
  VersionInfo versions(path);
  for (Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
        Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
    for (int target = 0; target < 3; ++target) {
      // Escape closes the dialog, so each of the nine pairs of modifiers and target gets a new
      // one.
      TForm5 dialog(versions, nullptr);
      dialog.show();
      QWidget* targets[] = {&dialog, dialog.Memo1, dialog.BitBtn1};
      QTest::keyClick(targets[target], Qt::Key_Escape, modifiers);
      EXPECT_FALSE(dialog.isVisible()) << target;
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
  }
}

TEST_F(AboutDialogUiTest, MissingVersionInformationIsSaidInTheTextBox) {
  VersionInfo versions(path);
  TForm5 dialog(versions, nullptr);
  // The dialog is not shown here: its constructor alone fills the text box.
  EXPECT_EQ(dialog.Memo1->toPlainText(),
            QString::fromStdString("No version information could be read from '" + path + "'."));
}

// The build puts the program's version block into this test program too.
TEST_F(AboutDialogUiTest, TheBuildsOwnVersionBlockIsRead) {
  VersionInfo& versions = RunningVersionInfo();
  EXPECT_EQ(versions.VersionValue("CompanyName"), "The recedit developers");
  EXPECT_EQ(versions.CurrentLanguage(), 0x0409);
  EXPECT_EQ(versions.CurrentCodePage(), 1252);
  const std::string text = versions.AboutText();
  // The text itself breaks lines with \r\n, where the text box gave back \n. Searching for the run
  // as a whole also proves that description, product and version follow each other directly.
  EXPECT_NE(text.find("\r\nBinary record editor\r\nrecedit\r\nVersion "), std::string::npos);
  EXPECT_NE(text.find("MIT License"), std::string::npos);
  EXPECT_EQ(versions.VersionValue("FileVersion"), versions.VersionValue("ProductVersion"));
}

}  // namespace
}  // namespace recedit::testing
