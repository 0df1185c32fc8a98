/*
 * Saves and loads the settings file in the test's own directory and checks the values in memory,
 * the bytes on disk and the messages shown. A load that fails, for bad content or a system error,
 * shows one error and falls back to the defaults. A failed save shows one error but keeps the
 * values in memory, and the old file if there was one. SampleSettings is set before such a step,
 * so that defaults and kept values can be told apart afterwards.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "form_fixture.h"
#include "settings_bytes.h"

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
};

TEST_F(SettingsFileTest, SaveWritesTheLayoutAndRestartLoadsIt) {
  form->Settings().format = SampleSettings();
  form->Settings().Save();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(std::filesystem::directory_iterator(dir)->path().filename(), "Varnok.cfg");

  // The form is started again, so the values compared next come from the file and not from the old
  // form.
  Start({});
  EXPECT_EQ(form->Settings().format, SampleSettings());
}

TEST_F(SettingsFileTest, ShortFileShowsOneErrorThenDefaults) {
  WriteSettings(ValidSettingsFile().substr(0, 20));
  form->Settings().format = SampleSettings();
  form->Settings().Load();
  EXPECT_EQ(form->Settings().format, HeaderItems{});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Bad file\r\n" + SettingsPath());
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_EQ(platform.messages[0].kind, NoticeKind::Error);
}

TEST_F(SettingsFileTest, UnreadableFileShowsTheSystemTextThenDefaults) {
  // A directory under the file's name exists but cannot be read as a file, which gives a system
  // error instead of the "Bad file" of wrong content.
  std::filesystem::create_directory(SettingsPath());
  form->Settings().format = SampleSettings();
  form->Settings().Load();
  EXPECT_EQ(form->Settings().format, HeaderItems{});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("'" + SettingsPath() + "'"), std::string::npos);
  EXPECT_EQ(platform.messages[0].text.find("Bad file"), std::string::npos);
}

TEST_F(SettingsFileTest, SaveIntoAMissingDirectoryShowsAnErrorAndKeepsTheValues) {
  form->Settings().appDir = Path("absent") + "/";
  form->Settings().format = SampleSettings();
  form->Settings().Save();
  EXPECT_EQ(form->Settings().format, SampleSettings());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_NE(platform.messages[0].text.find("'" + form->Settings().appDir + "Varnok.cfg'"),
            std::string::npos);
}

// A write that fails half-way (here: the file size limit cuts it after 10 bytes) must leave the
// old settings file whole, and the new values in memory.
TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFile) {
  const std::string old = ValidSettingsFile();
  WriteSettings(old);
  form->Settings().format = SampleSettings();

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; once ignored, the
  // write fails with an error instead. It must therefore be ignored before the limit is lowered.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // The copy keeps the hard limit and lowers just the soft one, so the saved value can be set
  // again without privileges.
  rlimit small = saved;
  small.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  form->Settings().Save();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(SettingsBytes(), old);
  EXPECT_EQ(form->Settings().format, SampleSettings());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("'" + SettingsPath() + "'"), std::string::npos);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace recedit::testing
