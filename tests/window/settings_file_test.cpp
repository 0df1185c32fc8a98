#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "form_fixture.h"

namespace recedit::testing {
namespace {

class SettingsFileTest : public FormTest {
 protected:
  [[nodiscard]] std::string SettingsPath() const { return Path("Varnok.cfg"); }
  void WriteSettings(const std::string& bytes) {
    std::ofstream(SettingsPath(), std::ios::binary) << bytes;
  }
  [[nodiscard]] std::string SettingsBytes() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A valid 49-byte file holding ID "AB", version 3.4 and the flags 1, 0, 7.
  [[nodiscard]] static std::string ValidFile() {
    std::string bytes("Varnok  \0\1\0", 11);
    bytes += std::string("AB") + std::string(31, 'z');  // bytes after the zero mean nothing
    bytes.replace(13, 1, 1, '\0');
    bytes += std::string("\3\4\1\0\7", 5);
    return bytes;
  }
  [[nodiscard]] static HeaderItems SampleFormat() {
    HeaderItems format;
    format.ID = "Sample ID";
    format.VersionMajor = 255;
    format.VersionMinor = 7;
    format.HasHeaderLength = true;
    format.HasFieldTable = false;
    format.HasRecordCount = true;
    return format;
  }
};

TEST_F(SettingsFileTest, ValidFileIsLoaded) {
  const std::string bytes = ValidFile();
  ASSERT_EQ(bytes.size(), 49u);
  WriteSettings(bytes);
  form->settings.Load();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form->settings.format.ID, "AB");
  EXPECT_EQ(form->settings.format.VersionMajor, 3);
  EXPECT_EQ(form->settings.format.VersionMinor, 4);
  EXPECT_TRUE(form->settings.format.HasHeaderLength);
  EXPECT_FALSE(form->settings.format.HasFieldTable);
  EXPECT_TRUE(form->settings.format.HasRecordCount);
}

TEST_F(SettingsFileTest, SaveWritesTheLayoutAndRestartLoadsIt) {
  form->settings.format = SampleFormat();
  form->settings.Save();
  EXPECT_TRUE(platform.messages.empty());

  std::string expected("Varnok  \0\1\0", 11);
  expected += "Sample ID" + std::string(24, '\0');
  expected += std::string("\xff\7\1\0\1", 5);
  EXPECT_EQ(SettingsBytes(), expected);
  EXPECT_EQ(std::filesystem::directory_iterator(dir)->path().filename(), "Varnok.cfg");

  Start({});
  EXPECT_EQ(form->settings.format, SampleFormat());
}

TEST_F(SettingsFileTest, FullLengthIdRoundTripsAndLongerIsCut) {
  form->settings.format.ID = std::string(32, 'i');
  form->settings.Save();
  Start({});
  EXPECT_EQ(form->settings.format.ID, std::string(32, 'i'));

  std::string bytes = ValidFile();
  bytes.replace(11, 33, 33, 'j');  // no terminating zero within the field
  WriteSettings(bytes);
  form->settings.Load();
  EXPECT_EQ(form->settings.format.ID, std::string(32, 'j'));
  EXPECT_EQ(form->settings.format.VersionMajor, 3);
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsSilently) {
  form->settings.format = SampleFormat();
  form->settings.Load();
  EXPECT_EQ(form->settings.format, HeaderItems{});
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SettingsFileTest, ShortFileShowsOneErrorThenDefaults) {
  WriteSettings(ValidFile().substr(0, 20));
  form->settings.format = SampleFormat();
  form->settings.Load();
  EXPECT_EQ(form->settings.format, HeaderItems{});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Bad file\r\n" + SettingsPath());
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_EQ(platform.messages[0].kind, NoticeKind::Error);
}

TEST_F(SettingsFileTest, UnreadableFileShowsTheSystemTextThenDefaults) {
  std::filesystem::create_directory(SettingsPath());
  form->settings.format = SampleFormat();
  form->settings.Load();
  EXPECT_EQ(form->settings.format, HeaderItems{});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("'" + SettingsPath() + "'"), std::string::npos);
  EXPECT_EQ(platform.messages[0].text.find("Bad file"), std::string::npos);
}

TEST_F(SettingsFileTest, ForeignFileIsIgnoredSilently) {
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
    std::string bytes = ValidFile();
    bytes[c.offset] = c.byte;
    WriteSettings(bytes);
    form->settings.format = SampleFormat();
    form->settings.Load();
    EXPECT_EQ(form->settings.format, HeaderItems{}) << c.what;
    EXPECT_TRUE(platform.messages.empty()) << c.what;
  }
}

TEST_F(SettingsFileTest, LongerFileIsReadAsItsFirst49Bytes) {
  WriteSettings(ValidFile() + "trailing bytes");
  form->settings.Load();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form->settings.format.ID, "AB");
  EXPECT_TRUE(form->settings.format.HasRecordCount);
}

TEST_F(SettingsFileTest, SaveIntoAMissingDirectoryShowsAnErrorAndKeepsTheValues) {
  form->settings.appDir = Path("absent") + "/";
  form->settings.format = SampleFormat();
  form->settings.Save();
  EXPECT_EQ(form->settings.format, SampleFormat());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_NE(platform.messages[0].text.find("'" + form->settings.appDir + "Varnok.cfg'"),
            std::string::npos);
}

// A write that fails half-way (here: the file size limit cuts it after 10 bytes) must leave the
// old settings file whole, and the new values in memory.
TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFile) {
  const std::string old = ValidFile();
  WriteSettings(old);
  form->settings.format = SampleFormat();

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  form->settings.Save();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(SettingsBytes(), old);
  EXPECT_EQ(form->settings.format, SampleFormat());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("'" + SettingsPath() + "'"), std::string::npos);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST_F(SettingsFileTest, SaveReplacesAForeignFile) {
  WriteSettings("not ours at all, and much longer than forty-nine bytes ........");
  form->settings.format = SampleFormat();
  form->settings.Save();
  EXPECT_EQ(SettingsBytes().size(), 49u);
  Start({});
  EXPECT_EQ(form->settings.format, SampleFormat());
}

}  // namespace
}  // namespace recedit::testing
