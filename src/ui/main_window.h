#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor_window.h"

class QLabel;
class QMenu;
class QMimeData;

namespace recedit {

class FindDialog;
class GridView;
class RecordBytesView;
class StatisticsWindow;
class QtPlatform;

// The main window "Binary record editor": the grid, the menu bar and the status bar with its two
// panels (0: messages, 1: the current cell). It owns the window's logic, EditorWindow, and passes
// every window, grid and menu event to its command. Construction starts the logic; the first
// paint opens the command line's file; a close asks whether changes may be lost. Menus and their
// items carry the object names of their handlers (File1, Open1, Edit1, Paste1, ...), so they can
// be found with findChild.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // exePath: the running executable (its directory holds the settings file); args: the
  // command-line arguments after the program name, as bytes.
  TForm1(std::string exePath, std::vector<std::string> args, QWidget* parent = nullptr);
  ~TForm1() override;

  [[nodiscard]] EditorWindow& core() { return *core_; }
  [[nodiscard]] QtPlatform& platform() { return *platform_; }
  [[nodiscard]] GridView* grid() const { return grid_; }
  // Status panel 0 (messages) or 1 (cell information).
  [[nodiscard]] QLabel* statusPanel(int index) const { return panels_[index != 0 ? 1 : 0]; }

  // Dialog commands: each creates its dialog owned by this window, shows it modally and
  // destroys it when it closes.
  void Format1Click();  // "File format"
  void Size1Click();    // "Table size"
  void Size2Click();    // "Column type"
  // Column › Display as…, for the current column; an error box when it is no integer column.
  void ShowDisplayFormatDialog();
  void About2Click();  // "About"
  // Find and Replace stay open beside the grid, one of each, shown again when asked again.
  void Find1Click();
  void Replace1Click();
  void GoTo1Click();  // "Go to record", modal
  // "Statistics" stays open beside the grid, one window, computed anew for the current column.
  void Statistics1Click();
  [[nodiscard]] StatisticsWindow* statisticsWindow() const { return statisticsWindow_; }
  // The record's bytes below the grid, shown or hidden.
  void RecordBytes1Click();
  [[nodiscard]] RecordBytesView* recordBytesView() const { return recordBytesView_; }
  // F3 and Shift+F3: the last search again, or the Find dialog when there was none.
  void FindAgain(SearchDirection direction);

  // Status panel 0 takes half the status bar's width.
  void FormResize();

  // File › Recent files: opens path as File › Open would; a file that no longer exists is
  // reported by the open and leaves the list.
  void OpenRecentFile(const std::string& path);
  void ClearRecentFiles();
  // The dropped file that a drop opens: the first local file; nullopt for none.
  [[nodiscard]] static std::optional<std::string> DroppedFile(const QMimeData& data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A menu item whose top-level menu decides whether it is enabled.
  struct GuardedItem {
    void (MenuState::*opening)() = nullptr;
    bool MenuState::*enabled = nullptr;  // null: always enabled
  };

  void CreateMenus();
  void ApplyMenuEnabling(QMenu* menu);
  void CreateRecentMenu();
  void CreateRecordBytesPane();
  // F3 and Shift+F3, keys of the window without a menu item.
  void CreateFindAgainKeys();
  void FillRecentMenu();

  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<EditorWindow> core_;
  GridView* grid_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  QMenu* recentMenu_ = nullptr;
  FindDialog* findDialog_ = nullptr;
  FindDialog* replaceDialog_ = nullptr;
  StatisticsWindow* statisticsWindow_ = nullptr;
  RecordBytesView* recordBytesView_ = nullptr;
  std::unordered_map<const QObject*, GuardedItem> guardedItems_;
  bool firstPaintSeen_ = false;
};

}  // namespace recedit
