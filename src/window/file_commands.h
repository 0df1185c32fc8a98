#pragma once

#include <functional>
#include <optional>
#include <string>

#include "file_identity.h"
#include "format_settings.h"
#include "layout_commands.h"
#include "questions.h"
#include "window_command.h"

namespace recedit {

// Opening and saving record files. The current file is the document's: the file last opened or
// saved. Each attempt ends with the title "Binary record editor", followed by " - " and the
// file's name once it was read or written.
class FileCommands : private WindowCommand {
 public:
  FileCommands(const CommandContext& context, const FormatSettings& settings,
               LayoutCommands& layouts)
      : WindowCommand(context), settings_(settings), layouts_(layouts) {}

  // Called with the file's name after each open or save that succeeded.
  std::function<void(const std::string&)> onFileDone;

  // Asks before changes are lost; Yes saves (to the current file, or the one the save dialog
  // chooses). Cancel when the user cancels or the save failed.
  [[nodiscard]] Answer ConfirmSave();

  // File › Open: the save question, then the open dialog starting from the current file, then
  // the file chosen. A cancelled dialog only resets the title.
  void OpenChosen();
  // Opens path as File › Open does once its dialog is answered, the save question first. False
  // when that question was cancelled and nothing was tried.
  bool Open(const std::string& path);
  // Opens path read with the layout of layoutPath (the save question first): the file's fields
  // are the layout's unless it has a field table of its own. False when that question was
  // cancelled, or the layout could not be read (the user was told why).
  bool OpenWithLayout(const std::string& path, const std::string& layoutPath,
                      const CHeaderOptions& options);
  // Reads path anew with layout, as OpenWithLayout reads it, the save question first. False when
  // that question was cancelled.
  bool ReadAgainWith(const std::string& path, AppliedLayout layout);
  // The file named on the command line, expanded to a full path with ".bin" when its name has
  // no extension, read with layout when there is one.
  void OpenCommandLineFile(const std::string& arg, std::optional<AppliedLayout> layout);

  // File › Save as: the save dialog starting from the current file, then the file chosen.
  void SaveAs();
  // File › Save: writes the current file without a dialog; nothing without one.
  void Save();
  // Writes the table to path; false when it was not written, which the user was told. Saving
  // over the file opened or saved last, when another program changed it since, asks first.
  bool SaveTo(const std::string& path);

  // Tells the user that records of the open file could no longer be read (the file changed on
  // disk); the document raises OnReadFailure for it.
  void ReportReadFailure();

 private:
  // Reads path into the table with layout, else the applied layout, and tells the user how it
  // went.
  void Read(const std::string& path, std::optional<AppliedLayout> layout);

  // False when the user said no to replacing a file another program changed.
  [[nodiscard]] bool ConfirmReplacingChangedFile(const std::string& path);

  const FormatSettings& settings_;
  LayoutCommands& layouts_;
  // The file as it was when it was last opened or saved.
  std::optional<FileIdentity> fileIdentity_;
};

}  // namespace recedit
