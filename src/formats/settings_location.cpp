#include "settings_location.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "block_file.h"
#include "exception.h"
#include "settings_file.h"

namespace recedit {

namespace {

[[nodiscard]] std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

[[nodiscard]] bool IsAbsoluteDirectory(const std::optional<std::string>& value) {
  return value && !value->empty() && value->front() == '/';
}

[[nodiscard]] bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

std::optional<std::string> ConfigSettingsPath(const std::optional<std::string>& xdgConfigHome,
                                              const std::optional<std::string>& home) {
  std::string base;
  // A relative value is invalid for this variable and is ignored, as the XDG rules say.
  if (IsAbsoluteDirectory(xdgConfigHome)) {
    base = *xdgConfigHome;
  } else if (home && !home->empty()) {
    base = *home;
    if (base.back() != '/') base += '/';
    base += ".config";
  } else {
    return std::nullopt;
  }
  if (base.back() != '/') base += '/';
  return base + "recedit/" + kSettingsFileName;
}

SettingsPaths ChooseSettingsPaths(const std::string& appDir,
                                  const std::optional<std::string>& configPath,
                                  const SettingsPlaceFacts& facts) {
  const std::string beside = appDir + kSettingsFileName;
  if (facts.besideWritable || !configPath) return {beside, beside};
  // Until the user's copy exists, the executable's directory is read: a file shipped there gives
  // the defaults, and a missing one is met silently (a missing directory would not be).
  return {facts.configExists ? *configPath : beside, *configPath, true};
}

SettingsPaths LocateSettings(const std::string& appDir) {
  const std::optional<std::string> configPath =
      ConfigSettingsPath(Environment("XDG_CONFIG_HOME"), Environment("HOME"));
  SettingsPlaceFacts facts;
  // Only a refusal moves the settings: a directory that cannot be looked at keeps them beside
  // the executable, where the error that follows names the place the user expects.
  const std::string dir = appDir.empty() ? std::string(".") : appDir;
  if (::access(dir.c_str(), W_OK) != 0) {
    facts.besideWritable = errno != EACCES && errno != EROFS && errno != EPERM;
  }
  facts.configExists = configPath && Exists(*configPath);
  return ChooseSettingsPaths(appDir, configPath, facts);
}

void CreateSettingsDirectory(const std::string& path) {
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw Exception(SystemErrorText(ec.value(), &path));
}

}  // namespace recedit
