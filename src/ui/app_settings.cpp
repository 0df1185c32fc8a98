/*
 * Stores and reads the program's settings: the recent files, the layout each was used with, and
 * the window's geometry. Each function opens its own QSettings object, so nothing is cached here
 * and the stored values are the only shared state. Layouts are a list of string lists, made by
 * Entry and taken apart by LayoutOfRecentFile, which have to agree on the position of each item.
 * RememberLayoutOfRecentFile prunes that list by the stored recent files, so StoreRecentFiles
 * should run before it when the recent files have changed.
 */
#include "app_settings.h"

#include <QDockWidget>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "c_header_arguments.h"
#include "code_page.h"
#include "exception.h"

namespace recedit {

namespace {

const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kGeometryKey = QStringLiteral("window/geometry");
// The record's bytes pane is shown or not as the window was left.
const QString kRecordBytesKey = QStringLiteral("window/recordBytes");
const QString kRecordBytesPane = QStringLiteral("RecordBytesPane");
const QString kRecentLayoutsKey = QStringLiteral("recentLayouts");

// The counterpart of ToBytes. Both must use the same encoding, because file names read back are
// compared byte for byte with the caller's.
QString FromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}
std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Each entry: the file, the layout, the struct, the target, "be" or "", then the include folders
// and the definitions, then a copybook's code page ("", "037", "1047", "500"; entries kept before
// these had five or seven items).
QStringList Entry(const std::string& file, const RememberedLayout& layout) {
  return {FromBytes(file),
          FromBytes(layout.path),
          FromBytes(layout.options.structName),
          FromBytes(layout.options.target),
          layout.options.bigEndian ? QStringLiteral("be") : QString(),
          FromBytes(TextOfIncludeDirs(layout.options.includeDirs)),
          FromBytes(TextOfDefines(layout.options.defines)),
          QString::fromLatin1(CodePageNumber(layout.options.copybookPage))};
}

// A list of any other length, such as an empty one, is skipped on reading and dropped at the next
// write.
bool IsEntry(const QStringList& e) { return e.size() == 5 || e.size() == 7 || e.size() == 8; }

// Finds the page by comparing with what CodePageNumber gives for each, so reading and writing
// share one spelling. Both "" and an unknown number end as Ascii.
CodePage PageOfNumber(const QString& number) {
  for (const CodePage page : {CodePage::Ibm037, CodePage::Ibm1047, CodePage::Ibm500}) {
    if (number == QString::fromLatin1(CodePageNumber(page))) return page;
  }
  return CodePage::Ascii;
}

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
  // The temporary QSettings object writes the change out when it is destroyed at the end of this
  // statement.
  OpenAppSettings()->setValue(kRecentFilesKey, paths);
}

std::optional<RememberedLayout> LayoutOfRecentFile(const std::string& file) {
  for (const QVariant& v : OpenAppSettings()->value(kRecentLayoutsKey).toList()) {
    const QStringList e = v.toStringList();
    // The length is checked first, since e[0] must not be read from an empty list.
    if (!IsEntry(e) || ToBytes(e[0]) != file) continue;
    RememberedLayout layout{ToBytes(e[1]), {}};
    layout.options.structName = ToBytes(e[2]);
    layout.options.target = ToBytes(e[3]);
    layout.options.bigEndian = !e[4].isEmpty();
    if (e.size() == 8) layout.options.copybookPage = PageOfNumber(e[7]);
    // An entry of five items leaves the include folders and definitions at their defaults, and one
    // of seven leaves the code page so. The checks also keep e[5] to e[7] within the list.
    if (e.size() >= 7) {
      layout.options.includeDirs = IncludeDirsOfText(ToBytes(e[5]));
      try {
        // A failure here passes over the whole entry instead of returning a layout without its
        // definitions. The search goes on, and ends in nullopt when no later entry fits.
        layout.options.defines = DefinesOfText(ToBytes(e[6]));
      } catch (const Exception&) {
        continue;  // edited by hand into something no header takes
      }
    }
    return layout;
  }
  return std::nullopt;
}

void RememberLayoutOfRecentFile(const std::string& file,
                                const std::optional<RememberedLayout>& layout) {
  const RecentFiles recentFiles = LoadRecentFiles();
  const std::vector<std::string>& recent = recentFiles.Paths();
  QVariantList kept;
  // The new entry goes in front without a look at the recent files; the others stay only while
  // their file is among them. With entries A, B, C, recent files A and B, and a new layout for B,
  // kept becomes B, A.
  if (layout) kept.push_back(Entry(file, *layout));
  for (const QVariant& v : OpenAppSettings()->value(kRecentLayoutsKey).toList()) {
    const QStringList e = v.toStringList();
    if (!IsEntry(e)) continue;
    const std::string name = ToBytes(e[0]);
    // Leaving out file's own old entry replaces its layout, or forgets it when layout is nullopt.
    if (name != file && std::find(recent.begin(), recent.end(), name) != recent.end()) {
      kept.push_back(e);
    }
  }
  OpenAppSettings()->setValue(kRecentLayoutsKey, kept);
}

void RestoreWindowGeometry(QWidget& window) {
  const auto settings = OpenAppSettings();
  const QByteArray geometry = settings->value(kGeometryKey).toByteArray();
  if (!geometry.isEmpty()) window.restoreGeometry(geometry);
  // The pane is looked up by object name, so it must have been created before this call; otherwise
  // its state is not restored. With nothing stored it starts hidden.
  if (auto* pane = window.findChild<QDockWidget*>(kRecordBytesPane)) {
    pane->setVisible(settings->value(kRecordBytesKey, false).toBool());
  }
}

void SaveWindowGeometry(const QWidget& window) {
  const auto settings = OpenAppSettings();
  settings->setValue(kGeometryKey, window.saveGeometry());
  if (const auto* pane = window.findChild<QDockWidget*>(kRecordBytesPane)) {
    // isHidden speaks of the pane alone. isVisible would also be false while the window itself is
    // not on screen, and the pane would then be stored as closed.
    settings->setValue(kRecordBytesKey, !pane->isHidden());
  }
}

}  // namespace recedit
