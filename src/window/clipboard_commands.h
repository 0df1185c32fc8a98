#pragma once

#include <string>

#include "window_command.h"

namespace recedit {

// Copy, cut, paste and clear of the grid's selection. None of them runs while a cell is edited
// in place: the keys then belong to the editor.
class ClipboardCommands : private WindowCommand {
 public:
  explicit ClipboardCommands(const CommandContext& context) : WindowCommand(context) {}

  // Puts the selection's text on the clipboard.
  void Copy();
  // Copies, then clears the selection once the clipboard holds its text.
  void Cut();
  // Pastes the clipboard's text from the current cell on, selecting what it covered; a
  // clipboard without text beeps.
  void Paste();
  // Paste when Paste is enabled; otherwise only a beep.
  void PasteIfEnabled();
  // Empties the selected cells as one step.
  void Clear();
  // Paste is disabled (without a box) when the clipboard is known to hold no text or an empty
  // one; a clipboard that cannot be read keeps it, so that the paste tells what is wrong.
  [[nodiscard]] bool CanPaste();

 private:
  // False, after an error box, when the clipboard does not hold the text.
  bool CopyToClipboard();
  // The text a paste reads in each of its passes. A clipboard that cannot be read ends the paste
  // as a refusal; one without text ends it with a beep.
  [[nodiscard]] std::string ReadText();
};

}  // namespace recedit
