#pragma once

#include "file_commands.h"
#include "layout_commands.h"
#include "window_command.h"

namespace recedit {

// Table › Guess layout: proposes layouts for the open file from a sample of its bytes and
// applies the one the user picks, as Load layout applies a layout file.
class GuessCommands : private WindowCommand {
 public:
  GuessCommands(const CommandContext& context, LayoutCommands& layouts, FileCommands& files)
      : WindowCommand(context), layouts_(layouts), files_(files) {}

  // Samples the open file, lets the user choose among the layouts proposed and applies it: one
  // "layout" step when the records keep their length and header, otherwise the file is read
  // anew with the layout (its header and leftover bytes kept), after the save question.
  void GuessChosen();

 private:
  LayoutCommands& layouts_;
  FileCommands& files_;
};

}  // namespace recedit
