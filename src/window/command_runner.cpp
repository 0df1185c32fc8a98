#include "command_runner.h"

#include <atomic>
#include <exception>

#include "exception.h"
#include "notice.h"

namespace recedit {

namespace {

// The work may run on another thread: the document's listener must not hear of changes half
// made. It hears once, when the work is over. A record the work could not read is told of then
// too, unless the work stopped with an error, which tells of it.
class QuietDocument {
 public:
  explicit QuietDocument(Document& document)
      : document_(document),
        listener_(std::move(document.onChanged)),
        readFailure_(std::move(document.onReadFailure)) {
    document_.onChanged = nullptr;
    document_.onReadFailure = [this] { readFailed_ = true; };
  }
  QuietDocument(const QuietDocument&) = delete;
  QuietDocument& operator=(const QuietDocument&) = delete;
  ~QuietDocument() {
    document_.onReadFailure = std::move(readFailure_);
    if (readFailed_ && std::uncaught_exceptions() == 0 && document_.onReadFailure) {
      document_.OnReadFailure();
    }
    document_.onChanged = std::move(listener_);
    if (document_.onChanged) document_.OnChanged();
  }

 private:
  Document& document_;
  std::function<void()> listener_;
  std::function<void()> readFailure_;
  std::atomic<bool> readFailed_{false};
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
