#pragma once

#include <memory>

#include "recent_files.h"

class QSettings;
class QWidget;

namespace recedit {

// The program's own settings (recent files, window geometry), kept by Qt in
// $XDG_CONFIG_HOME/recedit/recedit.conf, beside the user's copy of the format settings.
[[nodiscard]] std::unique_ptr<QSettings> OpenAppSettings();

// The recent files as stored; a list edited by hand comes back cleaned.
[[nodiscard]] RecentFiles LoadRecentFiles();
void StoreRecentFiles(const RecentFiles& recent);

// The window's size and position from the last run; nothing when none was kept.
void RestoreWindowGeometry(QWidget& window);
void SaveWindowGeometry(const QWidget& window);

}  // namespace recedit
