#include "command_runner.h"

#include "exception.h"
#include "notice.h"

namespace recedit {

namespace {

// The work may run on another thread: the document's listener must not hear of changes half
// made. It hears once, when the work is over.
class QuietDocument {
 public:
  explicit QuietDocument(Document& document)
      : document_(document), listener_(std::move(document.OnChanged)) {
    document_.OnChanged = nullptr;
  }
  QuietDocument(const QuietDocument&) = delete;
  QuietDocument& operator=(const QuietDocument&) = delete;
  ~QuietDocument() {
    document_.OnChanged = std::move(listener_);
    if (document_.OnChanged) document_.OnChanged();
  }

 private:
  Document& document_;
  std::function<void()> listener_;
};

}  // namespace

void CommandRunner::NoticeChangedFile() const {
  // Once the file changed, its records read as unreadable: the operation meets them and tells.
  if (const StoredRecords* source = document_.Source()) (void)source->Unchanged();
}

void CommandRunner::Run(const std::function<void()>& command) {
  NoticeChangedFile();
  try {
    command();
  } catch (const CommandRefused& refusal) {
    ShowNotice(platform_, refusal.what(), NoticeKind::Error);
  }
}

bool CommandRunner::RunLong(const std::string& title, const std::string& text,
                            const std::function<void(const Progress&)>& work) {
  const QuietDocument quiet(document_);
  NoticeChangedFile();
  try {
    platform_.RunWithProgress(title, text, work);
  } catch (const OperationCancelled&) {
    return false;
  }
  return true;
}

AskUser CommandRunner::Asker() {
  return [this](const std::string& text, QuestionButtons buttons) {
    return platform_.Ask(text, buttons);
  };
}

}  // namespace recedit
