#pragma once

#include <functional>
#include <string>

#include "document.h"
#include "platform.h"

namespace recedit {

// Runs the window's commands: a refusal (a limit of the table, memory) is shown in an error box,
// long work runs behind the platform's progress dialog, questions go to the platform.
class CommandRunner {
 public:
  CommandRunner(Platform& platform, Document& document)
      : platform_(platform), document_(document) {}

  void Run(const std::function<void()>& command);
  // Runs a long operation on the document with the platform's progress dialog; the document's
  // listener hears of the changes once it is over. False when the user cancelled it (an
  // operation leaves nothing behind then). Other exceptions pass through.
  bool RunLong(const std::string& title, const std::string& text,
               const std::function<void(const Progress&)>& work);
  // Asks through the platform's question box.
  [[nodiscard]] AskUser Asker();

 private:
  // Checks the open file once, at the start of an operation, rather than at every record.
  void NoticeChangedFile() const;

  Platform& platform_;
  Document& document_;
};

}  // namespace recedit
