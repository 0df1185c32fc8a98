#pragma once

#include <memory>
#include <optional>
#include <string>

#include "c_header_layout.h"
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

// The layout a recent file was last opened or saved with, so that it reopens with it.
struct RememberedLayout {
  std::string path;
  CHeaderOptions options;
};
[[nodiscard]] std::optional<RememberedLayout> LayoutOfRecentFile(const std::string& file);
// Keeps (or with nullopt forgets) file's layout; files no longer recent are forgotten.
void RememberLayoutOfRecentFile(const std::string& file,
                                const std::optional<RememberedLayout>& layout);

// The window's size and position from the last run; nothing when none was kept.
void RestoreWindowGeometry(QWidget& window);
void SaveWindowGeometry(const QWidget& window);

}  // namespace recedit
