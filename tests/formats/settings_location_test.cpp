/*
 * Checks where the settings file is looked for and where it is saved. ConfigSettingsPath turns two
 * environment values into the path of the user's own copy, or into nothing. ChooseSettingsPaths
 * then decides between that path and the one beside the program, from facts passed in as plain
 * values, so neither test touches the file system or the real environment.
 */
#include "settings_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace recedit::testing {
namespace {

using Text = std::optional<std::string>;

struct ConfigPathCase {
  // Becomes part of the test's name, so it must be unique within the suite and made of letters and
  // digits.
  const char* name;
  // An empty optional means the variable is unset, which the cases keep apart from a variable set
  // to empty text.
  Text xdgConfigHome;
  Text home;
  Text expected;
};

class ConfigSettingsPathTest : public ::testing::TestWithParam<ConfigPathCase> {};

TEST_P(ConfigSettingsPathTest, FollowsTheXdgVariables) {
  const ConfigPathCase& c = GetParam();
  EXPECT_EQ(ConfigSettingsPath(c.xdgConfigHome, c.home), c.expected);
}

// Only an absolute first value is used. Unset, empty or relative, it gives way to .config under
// the home directory, and without a home there is no path at all. A slash at the end is not
// doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigSettingsPathTest,
    ::testing::Values(
        ConfigPathCase{"XdgSet", "/x/conf", "/home/u", "/x/conf/recedit/Varnok.cfg"},
        ConfigPathCase{"XdgWithSlash", "/x/conf/", "/home/u", "/x/conf/recedit/Varnok.cfg"},
        ConfigPathCase{"XdgUnset", std::nullopt, "/home/u", "/home/u/.config/recedit/Varnok.cfg"},
        ConfigPathCase{"XdgEmpty", "", "/home/u/", "/home/u/.config/recedit/Varnok.cfg"},
        ConfigPathCase{"XdgRelativeIsIgnored", "conf", "/home/u",
                       "/home/u/.config/recedit/Varnok.cfg"},
        ConfigPathCase{"NeitherSet", std::nullopt, std::nullopt, std::nullopt},
        ConfigPathCase{"HomeEmpty", std::nullopt, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
  const char* name;
  bool besideWritable;
  bool configExists;
  bool hasConfigPath;
  const char* read;   // "beside" or "config"
  const char* write;  // likewise
};

class ChooseSettingsPathsTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseSettingsPathsTest, PicksThePlaces) {
  const ChoiceCase& c = GetParam();
  const std::string beside = "/opt/app/Varnok.cfg";
  const std::string config = "/home/u/.config/recedit/Varnok.cfg";
  SettingsPlaceFacts facts;
  facts.besideWritable = c.besideWritable;
  facts.configExists = c.configExists;
  const SettingsPaths paths =
      ChooseSettingsPaths("/opt/app/", c.hasConfigPath ? Text(config) : std::nullopt, facts);
  const auto place = [&](const char* which) {
    return std::string(which) == "beside" ? beside : config;
  };
  EXPECT_EQ(paths.read, place(c.read));
  EXPECT_EQ(paths.write, place(c.write));
  // The directory is to be created just when the save goes to the user's copy.
  EXPECT_EQ(paths.createDirectory, paths.write == config);
}

// A writable program directory wins even over an existing user's copy. Otherwise saves go to the
// user's path, but reads stay beside the program until a copy exists there. Without a user's path,
// both stay beside the program.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseSettingsPathsTest,
    ::testing::Values(
        ChoiceCase{"WritableDirectory", true, false, true, "beside", "beside"},
        ChoiceCase{"WritableDirectoryIgnoresTheUsersCopy", true, true, true, "beside", "beside"},
        ChoiceCase{"ReadOnlyDirectoryBeforeTheFirstSave", false, false, true, "beside", "config"},
        ChoiceCase{"ReadOnlyDirectoryWithTheUsersCopy", false, true, true, "config", "config"},
        ChoiceCase{"ReadOnlyDirectoryWithoutAHome", false, false, false, "beside", "beside"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
