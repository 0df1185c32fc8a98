#pragma once

#include <QPointer>
#include <functional>

#include "platform.h"

class QFileDialog;
class QLabel;
class QProgressDialog;
class QWidget;

namespace recedit {

class GridView;
class WorkClock;

// The platform seam on real widgets: message boxes and file dialogs owned by the main window,
// the system clipboard, the window's title and status panels, the grid's in-place editor.
// Texts from the core are bytes: cell and clipboard texts are Latin-1; messages, titles and
// status texts are shown as UTF-8 when they are valid UTF-8 (they carry file names), else Latin-1.
// Sets up the open or save dialog starting from fileName: the record file filters and suffix, any
// name accepted for opening, a question before a save replaces a file.
void PrepareFileDialog(QFileDialog& dialog, FileDialogKind kind, const std::string& fileName);

class QtPlatform : public Platform {
 public:
  // window: owner of the dialogs and boxes, carrier of the title.
  explicit QtPlatform(QWidget* window);

  // The widgets that exist only after the core was built; until then their calls do nothing.
  void Attach(GridView* grid, QLabel* panel0, QLabel* panel1);

  [[nodiscard]] Answer Ask(const std::string& text, QuestionButtons buttons) override;
  void ShowMessage(const std::string& text, const std::string& title, NoticeKind kind) override;
  void Beep() override;
  [[nodiscard]] std::optional<std::string> ClipboardText() override;
  [[nodiscard]] bool SetClipboardText(const std::string& text) override;
  // The open dialog takes names of files that do not exist; the save dialog asks before it
  // replaces one. Names are file-system bytes.
  [[nodiscard]] std::optional<std::string> RunFileDialog(FileDialogKind kind,
                                                         const std::string& fileName) override;
  [[nodiscard]] std::optional<std::size_t> ChooseGuessedLayout(
      const std::string& path, const std::vector<GuessChoice>& choices) override;
  [[nodiscard]] std::optional<std::size_t> ChooseItem(
      const std::string& title, const std::string& label,
      const std::vector<std::string>& items) override;
  [[nodiscard]] std::optional<CHeaderOptionTexts> AskCHeaderOptions(
      const std::string& path, const CHeaderOptionTexts& start) override;
  void SetTitle(const std::string& title) override;
  void SetStatusText(int panel, const std::string& text) override;
  // 0 while no cell is edited in place.
  [[nodiscard]] int GetEditorCaret() override;
  [[nodiscard]] int GetEditorSelectionStart() override;
  // Lands after the event being handled, when the editor is still open.
  void SetEditorCaret(int pos) override;
  // work runs on a thread of its own; the grid shows what it showed before, and the progress
  // dialog (object name "ProgressDialog") appears once work has lasted ProgressDelayMs. The
  // questions, notices, beep and clipboard are safe to use from work. The time a box or file
  // dialog is up is not work: the progress dialog stays hidden meanwhile, so that the box takes
  // every key and click.
  void RunWithProgress(const std::string& title, const std::string& text,
                       const std::function<void(const Progress&)>& work) override;
  // How long an operation runs before its progress dialog shows; tests set it.
  int ProgressDelayMs = 500;

 private:
  // Runs f on the GUI thread, waiting for it, when called from another thread.
  void OnGuiThread(const std::function<void()>& f);
  // Runs f, which shows a box or dialog, with the progress dialog and its clock stopped aside.
  void AsideOfProgress(const std::function<void()>& f);

  QPointer<QWidget> window_;
  QPointer<QProgressDialog> progress_;
  WorkClock* workClock_ = nullptr;  // of the long operation under way
  QPointer<GridView> grid_;
  QPointer<QLabel> panels_[2];
};

}  // namespace recedit
