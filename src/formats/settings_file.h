#pragma once

#include <string>

#include "record_format.h"

namespace recedit {

// The name of the format settings file.
inline constexpr const char* kSettingsFileName = "Varnok.cfg";

// The header items the settings file at path chooses: none when the file is missing or not a
// settings file. Throws Exception with the system's text when it cannot be read.
[[nodiscard]] HeaderItems ReadSettingsFile(const std::string& path);
// Writes format's 49-byte settings file to path, replacing it atomically. Throws Exception with
// the system's text; the old file then stays as it was.
void WriteSettingsFile(const std::string& path, const HeaderItems& format);

}  // namespace recedit
