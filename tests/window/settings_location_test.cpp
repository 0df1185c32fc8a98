/*
 * Checks where the editor keeps its settings file: beside the executable while that directory can
 * be written, otherwise under XDG_CONFIG_HOME or, without it, under .config in HOME. Each test
 * builds its own directory tree, points the environment into it and saves and reloads through real
 * forms on a fake platform. The read-only cases run in a forked child, which inherits the
 * environment set before the fork and can report only through its exit status, so the checks
 * inside it return numbers instead of using gtest macros.
 */
#include "settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "editor_window.h"
#include "fake_platform.h"

namespace recedit::testing {
namespace {

namespace fs = std::filesystem;
using Text = std::optional<std::string>;

// Sets an environment variable for the life of the object, or unsets it.
class EnvironmentValue {
 public:
  // A value of nullopt unsets the variable. The old text is copied before the change because
  // setenv may invalidate the pointer that getenv returned.
  EnvironmentValue(const char* name, const Text& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps after another object had set it.
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  Text old_;
};

std::string ReadAll(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, so a missing settings file shows up as
  // size 0 in the checks.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HeaderItems SampleFormat() {
  HeaderItems format;
  format.id = "Saved";
  format.versionMajor = 2;
  format.versionMinor = 9;
  format.hasRecordCount = true;
  return format;
}

class SettingsPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and the tests of one run apart.
    root = fs::temp_directory_path() /
           ("recedit-place-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "app");
    fs::create_directories(root / "home");
    // Another user (below) must be able to work under these.
    fs::permissions(root, fs::perms::all);
    fs::permissions(root / "home", fs::perms::all);
  }
  // Removing the entries of app needs write permission on app itself, which WithReadOnlyApp took
  // away.
  void TearDown() override {
    fs::permissions(root / "app", fs::perms::owner_all);
    fs::remove_all(root);
  }

  // Runs body in a child process that may not write the application directory: root cannot be
  // refused, so the child of a root test gives up its rights first. Returns body's status.
  int WithReadOnlyApp(const std::function<int()>& body) {
    // The owner loses write permission too, because without root the child runs as the same user
    // that owns the directory.
    fs::permissions(root / "app", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The group goes first: once the user id is given up, the process may no longer change its
      // group.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
      // Proves that the directory really refuses writing before body runs. Leaving by _exit skips
      // the exit handlers and stream buffers that the child shares with the parent's test run.
      if (::access((root / "app").c_str(), W_OK) == 0) ::_exit(91);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 90 and 91 mean that the setup in the child failed and 99 that it did not exit normally, for
    // example because of a signal; other values come from body.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }

  // A form in the application directory; 0 when it saved format without a message and a new
  // form read it back.
  int SaveAndReload() {
    // Both forms share this platform, so a message from either the save or the reload gives 1; 2
    // means that the format came back different.
    FakePlatform platform;
    const std::string exe = (root / "app" / "recedit").string();
    {
      EditorWindow form(platform, exe, {});
      form.Start();
      form.settings.format = SampleFormat();
      form.settings.Save();
    }
    EditorWindow again(platform, exe, {});
    again.Start();
    if (!platform.messages.empty()) return 1;
    return again.settings.format == SampleFormat() ? 0 : 2;
  }

  fs::path root;
};

TEST_F(SettingsPlaceTest, WritableExecutableDirectoryKeepsTheFileBesideIt) {
  const EnvironmentValue xdg("XDG_CONFIG_HOME", (root / "home" / "config").string());
  EXPECT_EQ(SaveAndReload(), 0);
  EXPECT_EQ(ReadAll(root / "app" / "Varnok.cfg").size(), 49u);
  EXPECT_FALSE(fs::exists(root / "home" / "config"));
}

TEST_F(SettingsPlaceTest, ReadOnlyExecutableDirectoryUsesXdgConfigHomeCreatedOnFirstSave) {
  const EnvironmentValue xdg("XDG_CONFIG_HOME", (root / "home" / "config").string());
  EXPECT_EQ(WithReadOnlyApp([&] { return SaveAndReload(); }), 0);
  EXPECT_EQ(ReadAll(root / "home" / "config" / "recedit" / "Varnok.cfg").size(), 49u);
  EXPECT_FALSE(fs::exists(root / "app" / "Varnok.cfg"));
}

TEST_F(SettingsPlaceTest, ReadOnlyExecutableDirectoryWithoutXdgConfigHomeUsesDotConfig) {
  const EnvironmentValue xdg("XDG_CONFIG_HOME", std::nullopt);
  // HOME points into the test's tree, so the real home directory is not touched.
  const EnvironmentValue home("HOME", (root / "home").string());
  EXPECT_EQ(WithReadOnlyApp([&] { return SaveAndReload(); }), 0);
  EXPECT_EQ(ReadAll(root / "home" / ".config" / "recedit" / "Varnok.cfg").size(), 49u);
}

// A file shipped beside an installed program gives the defaults until the user saves.
TEST_F(SettingsPlaceTest, ReadOnlyExecutableDirectoryReadsTheFileBesideItUntilTheUserSaves) {
  const EnvironmentValue xdg("XDG_CONFIG_HOME", (root / "home" / "config").string());
  {
    // The parent writes this file while app is still writable; the child later finds it as the
    // shipped one.
    FakePlatform platform;
    EditorWindow form(platform, (root / "app" / "recedit").string(), {});
    form.Start();
    form.settings.format.id = "Shipped";
    form.settings.Save();
  }
  const std::string shipped = ReadAll(root / "app" / "Varnok.cfg");
  EXPECT_EQ(WithReadOnlyApp([&] {
              FakePlatform platform;
              EditorWindow form(platform, (root / "app" / "recedit").string(), {});
              form.Start();
              if (form.settings.format.id != "Shipped") return 1;
              // The second form in SaveAndReload must read the saved format, not the shipped one,
              // so the user's file has to win once it exists.
              return SaveAndReload();
            }),
            0);
  EXPECT_EQ(ReadAll(root / "app" / "Varnok.cfg"), shipped);
}

}  // namespace
}  // namespace recedit::testing
