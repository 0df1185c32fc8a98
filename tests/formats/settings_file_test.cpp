/*
 * Checks reading and writing of the fixed 49-byte settings file that holds one HeaderItems. Each
 * test works on a path in its own temporary directory, either putting raw bytes there and reading
 * them, or writing settings and looking at the bytes. A missing or foreign file gives default
 * settings, whereas a file that is too short raises an Exception.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exception.h"
#include "record_bytes.h"
#include "settings_bytes.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string SettingsPath() const { return (temp_.path / "Varnok.cfg").string(); }
  void WriteSettings(const std::string& bytes) const { WriteFile(SettingsPath(), bytes); }
  [[nodiscard]] std::string SettingsBytes() const { return ReadFile(SettingsPath()); }
  TempDir temp_{"recedit-settings"};
};

TEST_F(SettingsFileTest, ValidFileIsRead) {
  const std::string bytes = ValidSettingsFile();
  ASSERT_EQ(bytes.size(), 49u);
  WriteSettings(bytes);
  HeaderItems format;
  ASSERT_NO_THROW(format = ReadSettingsFile(SettingsPath()));
  EXPECT_EQ(format.id, "AB");
  EXPECT_EQ(format.versionMajor, 3);
  EXPECT_EQ(format.versionMinor, 4);
  EXPECT_TRUE(format.hasHeaderLength);
  EXPECT_FALSE(format.hasFieldTable);
  EXPECT_TRUE(format.hasRecordCount);
}

TEST_F(SettingsFileTest, WritesItsFortyNineBytesAndReadsThemBack) {
  WriteSettingsFile(SettingsPath(), SampleSettings());
  // Eight magic characters, their zero and two version bytes make 11. The ID field takes 9 + 24 =
  // 33, and the other five items one byte each, which gives 49.
  std::string expected("Varnok  \0\1\0", 11);
  expected += "Sample ID" + std::string(24, '\0');
  expected += std::string("\xff\7\1\0\1", 5);
  EXPECT_EQ(SettingsBytes(), expected);
  // Writing must leave no other file behind in the directory.
  EXPECT_EQ(OtherFiles(temp_.path, {"Varnok.cfg"}), std::vector<std::string>{});
  EXPECT_EQ(ReadSettingsFile(SettingsPath()), SampleSettings());
}

TEST_F(SettingsFileTest, FullLengthIdRoundTripsAndLongerIsCut) {
  HeaderItems format;
  format.id = std::string(32, 'i');
  WriteSettingsFile(SettingsPath(), format);
  EXPECT_EQ(ReadSettingsFile(SettingsPath()).id, std::string(32, 'i'));

  std::string bytes = ValidSettingsFile();
  // The ID field has 33 bytes, the last meant for the zero. With all of them filled, reading stops
  // at 32 characters, and the version number that follows is still read from its own place.
  bytes.replace(11, 33, 33, 'j');  // no terminating zero within the field
  WriteSettings(bytes);
  const HeaderItems read = ReadSettingsFile(SettingsPath());
  EXPECT_EQ(read.id, std::string(32, 'j'));
  EXPECT_EQ(read.versionMajor, 3);
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults) {
  // Starts from settings that differ from the defaults, so the comparison below shows that the
  // result was really replaced.
  HeaderItems format = SampleSettings();
  ASSERT_NO_THROW(format = ReadSettingsFile(SettingsPath()));
  EXPECT_EQ(format, HeaderItems{});
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SettingsFileTest, ShortFileIsABadFile) {
  // Twenty bytes hold the whole magic and version but only part of the ID, so the file is
  // recognizable and still refused.
  WriteSettings(ValidSettingsFile().substr(0, 20));
  try {
    (void)ReadSettingsFile(SettingsPath());
    ADD_FAILURE() << "a short file was read";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Bad file\r\n" + SettingsPath());
  }
}

TEST_F(SettingsFileTest, ForeignFileGivesDefaults) {
  // Each case changes one byte of a valid file: the magic fills offsets 0 to 7, its zero is at 8,
  // and the version is at 9 and 10.
  struct {
    const char* what;
    std::size_t offset;
    char byte;
  } const cases[] = {{"major version 2", 9, 2},
                     {"minor version 1", 10, 1},
                     {"magic letter", 0, 'v'},
                     {"magic blank", 7, '_'},
                     {"magic not terminated", 8, ' '}};
  for (const auto& c : cases) {
    std::string bytes = ValidSettingsFile();
    bytes[c.offset] = c.byte;
    WriteSettings(bytes);
    HeaderItems format = SampleSettings();
    EXPECT_NO_THROW(format = ReadSettingsFile(SettingsPath())) << c.what;
    EXPECT_EQ(format, HeaderItems{}) << c.what;
  }
}

TEST_F(SettingsFileTest, LongerFileIsReadAsItsFirst49Bytes) {
  WriteSettings(ValidSettingsFile() + "trailing bytes");
  HeaderItems format;
  ASSERT_NO_THROW(format = ReadSettingsFile(SettingsPath()));
  EXPECT_EQ(format.id, "AB");
  EXPECT_TRUE(format.hasRecordCount);
}

TEST_F(SettingsFileTest, WritingReplacesAForeignFile) {
  // The old content is longer than the new, so a write that did not shorten the file would fail
  // the size check.
  WriteSettings("not ours at all, and much longer than forty-nine bytes ........");
  WriteSettingsFile(SettingsPath(), SampleSettings());
  EXPECT_EQ(SettingsBytes().size(), 49u);
  EXPECT_EQ(ReadSettingsFile(SettingsPath()), SampleSettings());
}

}  // namespace
}  // namespace recedit::testing
