#pragma once

#include <optional>
#include <string>

namespace recedit {

// Where the format settings file is read from and written to.
struct SettingsPaths {
  std::string read;
  std::string write;
  // The write goes to the user's configuration directory, which may not exist yet.
  bool createDirectory = false;
};

// What the file system says about the two candidate places.
struct SettingsPlaceFacts {
  bool besideWritable = true;  // that directory may be written (false only when it is refused)
  bool configExists = false;   // the file is in the user's configuration directory
};

// The user's copy of the settings file: $XDG_CONFIG_HOME/recedit/Varnok.cfg, or
// $HOME/.config/recedit/Varnok.cfg when that variable is unset, empty or relative. nullopt when
// neither variable gives a directory.
[[nodiscard]] std::optional<std::string> ConfigSettingsPath(
    const std::optional<std::string>& xdgConfigHome, const std::optional<std::string>& home);

// The rule, as a function of data. appDir ends with a separator. The file beside the executable
// is used while that directory may be written; otherwise the user's copy, except that the
// executable's directory is read until the user has saved a copy of their own.
[[nodiscard]] SettingsPaths ChooseSettingsPaths(const std::string& appDir,
                                                const std::optional<std::string>& configPath,
                                                const SettingsPlaceFacts& facts);

// The rule applied to this process's environment and file system.
[[nodiscard]] SettingsPaths LocateSettings(const std::string& appDir);

// Creates the directory that will hold path, with its parents, when it is missing. Throws
// Exception with the system's text and path when that fails.
void CreateSettingsDirectory(const std::string& path);

}  // namespace recedit
