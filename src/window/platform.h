#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exception.h"
#include "guess_proposal.h"
#include "progress.h"
#include "questions.h"

namespace recedit {

// The open and save dialogs of record files, and of layouts (layout files and C headers).
enum class FileDialogKind { Open, Save, OpenLayout, SaveLayout };

// The options of a C header as the Load layout dialog shows them: include folders separated by
// ':' and definitions (NAME or NAME=VALUE) by spaces.
struct CHeaderOptionTexts {
  std::string target;
  bool bigEndian = false;
  std::string includeDirs;
  std::string defines;
};

// What a notice box tells: its icon, and the title a notice gets.
enum class NoticeKind { Error, Warning, Information };

// The clipboard could not be read at all, which differs from a clipboard without text.
class ClipboardUnreadable : public Exception {
 public:
  ClipboardUnreadable() : Exception("The clipboard cannot be read.") {}
};

// The only way the core reaches the screen, the clipboard and the user.
// Texts are bytes; the implementation shows byte b as the character with code point b.
class Platform {
 public:
  virtual ~Platform() = default;

  // Modal question titled "Question" with the question icon; waits for the answer.
  [[nodiscard]] virtual Answer Ask(const std::string& text, QuestionButtons buttons) = 0;
  // Modal box with the single OK button and the icon of kind.
  virtual void ShowMessage(const std::string& text, const std::string& title, NoticeKind kind) = 0;
  // The warning beep of a refused key.
  virtual void Beep() = 0;

  // The clipboard's plain text; nullopt when it holds none. Throws ClipboardUnreadable.
  [[nodiscard]] virtual std::optional<std::string> ClipboardText() = 0;
  // Puts plain text on the clipboard; false when the clipboard did not take it.
  [[nodiscard]] virtual bool SetClipboardText(const std::string& text) = 0;

  // Runs the open or save dialog starting from fileName; nullopt when the user cancels.
  [[nodiscard]] virtual std::optional<std::string> RunFileDialog(FileDialogKind kind,
                                                                 const std::string& fileName) = 0;

  // The Guess layout dialog for the file at path: the layouts proposed, each with a preview of
  // the first records; the index of the one chosen, nullopt when the user cancels.
  [[nodiscard]] virtual std::optional<std::size_t> ChooseGuessedLayout(
      const std::string& path, const std::vector<GuessChoice>& choices) = 0;

  // A modal list of items titled title, label above it; the index of the one chosen, nullopt when
  // the user cancels.
  [[nodiscard]] virtual std::optional<std::size_t> ChooseItem(
      const std::string& title, const std::string& label,
      const std::vector<std::string>& items) = 0;

  // The Load layout dialog's options for the C header at path, starting from start; nullopt when
  // the user cancels.
  [[nodiscard]] virtual std::optional<CHeaderOptionTexts> AskCHeaderOptions(
      const std::string& path, const CHeaderOptionTexts& start) = 0;

  virtual void SetTitle(const std::string& title) = 0;
  // Panel 0 carries messages, panel 1 the current cell's information.
  virtual void SetStatusText(int panel, const std::string& text) = 0;

  // Runs work, which may last long, while the window stays alive: once it has lasted half a
  // second, a modal progress dialog titled title shows text, how far work got (from the Progress
  // it is given) and a Cancel button, which makes that Progress return false. The window takes
  // no input meanwhile. work may call this platform's questions, notices, beep and clipboard.
  // Whatever work throws comes out of here.
  virtual void RunWithProgress(const std::string& title, const std::string& text,
                               const std::function<void(const Progress&)>& work) = 0;

  // End of the in-place editor's selection, as an index into its text.
  [[nodiscard]] virtual int GetEditorCaret() = 0;
  // Start of the in-place editor's selection (the caret when nothing is selected).
  [[nodiscard]] virtual int GetEditorSelectionStart() = 0;
  // Places an empty selection at pos once the event being handled is done.
  virtual void SetEditorCaret(int pos) = 0;
};

}  // namespace recedit
