#include "app_settings.h"

#include <QDockWidget>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

namespace recedit {

namespace {

const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kGeometryKey = QStringLiteral("window/geometry");
// The record's bytes pane is shown or not as the window was left.
const QString kRecordBytesKey = QStringLiteral("window/recordBytes");
const QString kRecordBytesPane = QStringLiteral("RecordBytesPane");

}  // namespace

std::unique_ptr<QSettings> OpenAppSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("recedit"), QStringLiteral("recedit"));
}

RecentFiles LoadRecentFiles() {
  std::vector<std::string> paths;
  for (const QString& path : OpenAppSettings()->value(kRecentFilesKey).toStringList()) {
    // File names are bytes; Qt stores them as text in the local encoding.
    paths.push_back(QFile::encodeName(path).toStdString());
  }
  return RecentFiles(paths);
}

void StoreRecentFiles(const RecentFiles& recent) {
  QStringList paths;
  for (const std::string& path : recent.Paths()) {
    paths.push_back(QFile::decodeName(QByteArray::fromStdString(path)));
  }
  OpenAppSettings()->setValue(kRecentFilesKey, paths);
}

void RestoreWindowGeometry(QWidget& window) {
  const auto settings = OpenAppSettings();
  const QByteArray geometry = settings->value(kGeometryKey).toByteArray();
  if (!geometry.isEmpty()) window.restoreGeometry(geometry);
  if (auto* pane = window.findChild<QDockWidget*>(kRecordBytesPane)) {
    pane->setVisible(settings->value(kRecordBytesKey, false).toBool());
  }
}

void SaveWindowGeometry(const QWidget& window) {
  const auto settings = OpenAppSettings();
  settings->setValue(kGeometryKey, window.saveGeometry());
  if (const auto* pane = window.findChild<QDockWidget*>(kRecordBytesPane)) {
    settings->setValue(kRecordBytesKey, !pane->isHidden());
  }
}

}  // namespace recedit
