/*
 * Loads and saves the record format at the place LocateSettings gives for the program's directory,
 * and turns an Exception into a notice.
 */
#include "format_settings.h"

#include "exception.h"
#include "notice.h"
#include "settings_file.h"
#include "settings_location.h"

namespace recedit {

void FormatSettings::Load() {
  try {
    format = ReadSettingsFile(LocateSettings(appDir).read);
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
    // Drops whatever format was held before, so a failed load never leaves old values.
    format = {};
  }
}

void FormatSettings::Save() {
  try {
    const SettingsPaths paths = LocateSettings(appDir);
    if (paths.createDirectory) CreateSettingsDirectory(paths.write);
    WriteSettingsFile(paths.write, format);
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
  }
}

}  // namespace recedit
