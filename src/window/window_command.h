#pragma once

#include "command_runner.h"
#include "document.h"
#include "grid_model.h"
#include "platform.h"
#include "status_bar.h"

namespace recedit {

// What the window's commands work on: the document, the grid that shows it, the platform, the
// runner of commands and the status bar.
struct CommandContext {
  Document& document;
  GridModel& grid;
  Platform& platform;
  CommandRunner& runner;
  StatusBar& status;
};

// A set of the window's commands, with the parts of the window they work on at hand.
class WindowCommand {
 protected:
  explicit WindowCommand(const CommandContext& context)
      : document_(context.document),
        grid_(context.grid),
        platform_(context.platform),
        runner_(context.runner),
        status_(context.status) {}

  Document& document_;
  GridModel& grid_;
  Platform& platform_;
  CommandRunner& runner_;
  StatusBar& status_;
};

}  // namespace recedit
