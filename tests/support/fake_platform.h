#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform.h"

namespace recedit::testing {

// A scripted platform: questions take their answers from a queue, and everything shown is
// recorded. The form fixture fails a test that meets a question with no answer queued or leaves
// an answer unused.
class FakePlatform : public Platform {
 public:
  struct Message {
    std::string text;
    std::string title;
    NoticeKind kind;
  };

  std::deque<Answer> answers;
  // Runs while each question is up, as another program might.
  std::function<void()> whileAsking;
  std::vector<std::string> questions;
  std::vector<Message> messages;
  int beeps = 0;
  int unansweredQuestions = 0;

  std::optional<std::string> clipboard;
  bool clipboardTakesText = true;
  bool clipboardReadable = true;
  int clipboardReads = 0;

  std::deque<std::optional<std::string>> fileDialogAnswers;
  // "open:<name>" or "save:<name>"; for layouts "open layout:<name>", "save layout:<name>".
  std::vector<std::string> fileDialogsShown;

  // Lists to choose from: the answers (an index, or nullopt to cancel), and each list's label.
  std::deque<std::optional<std::size_t>> choiceAnswers;
  std::vector<std::string> choicesShown;
  // The Guess layout dialog: the answers (an index, or nullopt to cancel), and what it showed.
  std::deque<std::optional<std::size_t>> guessAnswers;
  std::vector<std::vector<GuessChoice>> guessesShown;

  // The C header options dialog: the answers (nullopt cancels), and the starts it was shown with.
  std::deque<std::optional<CHeaderOptionTexts>> cHeaderOptionAnswers;
  std::vector<CHeaderOptionTexts> cHeaderOptionsShown;

  std::string title = "Binary record editor";
  std::string status[2];

  // Long operations: their titles and texts, every report, and the report (counted from 1 over
  // the test) at which the user cancels; 0 never cancels.
  std::vector<std::string> progressTitles;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progressReports;
  std::size_t cancelAtReport = 0;

  int editorCaret = 0;
  // Where a selection ending at editorCaret starts; none by default, and none once a caret is
  // placed.
  std::optional<int> editorSelectionStart;
  std::vector<int> postedCarets;

  Answer Ask(const std::string& text, QuestionButtons) override {
    questions.push_back(text);
    if (whileAsking) whileAsking();
    if (answers.empty()) {
      ++unansweredQuestions;
      return Answer::Cancel;
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowMessage(const std::string& text, const std::string& t, NoticeKind kind) override {
    messages.push_back({text, t, kind});
  }
  void Beep() override { ++beeps; }
  std::optional<std::string> ClipboardText() override {
    ++clipboardReads;
    if (!clipboardReadable) throw ClipboardUnreadable();
    return clipboard;
  }
  bool SetClipboardText(const std::string& text) override {
    if (!clipboardTakesText) return false;
    clipboard = text;
    return true;
  }
  std::optional<std::string> RunFileDialog(FileDialogKind kind, const std::string& name) override {
    static const char* const kinds[] = {"open:", "save:", "open layout:", "save layout:"};
    fileDialogsShown.push_back(kinds[static_cast<int>(kind)] + name);
    if (fileDialogAnswers.empty()) return std::nullopt;
    auto a = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    return a;
  }
  std::optional<std::size_t> ChooseGuessedLayout(const std::string&,
                                                 const std::vector<GuessChoice>& choices) override {
    guessesShown.push_back(choices);
    if (guessAnswers.empty()) {
      ++unansweredQuestions;
      return std::nullopt;
    }
    const auto a = guessAnswers.front();
    guessAnswers.pop_front();
    return a;
  }
  std::optional<std::size_t> ChooseItem(const std::string&, const std::string& label,
                                        const std::vector<std::string>&) override {
    choicesShown.push_back(label);
    if (choiceAnswers.empty()) {
      ++unansweredQuestions;
      return std::nullopt;
    }
    const auto a = choiceAnswers.front();
    choiceAnswers.pop_front();
    return a;
  }
  std::optional<CHeaderOptionTexts> AskCHeaderOptions(const std::string&,
                                                      const CHeaderOptionTexts& start) override {
    cHeaderOptionsShown.push_back(start);
    if (cHeaderOptionAnswers.empty()) {
      ++unansweredQuestions;
      return std::nullopt;
    }
    const auto a = cHeaderOptionAnswers.front();
    cHeaderOptionAnswers.pop_front();
    return a;
  }
  void SetTitle(const std::string& t) override { title = t; }
  void SetStatusText(int panel, const std::string& text) override { status[panel & 1] = text; }
  // The work runs on a thread of its own, as in the window, while this one waits for it.
  void RunWithProgress(const std::string& title, const std::string& text,
                       const std::function<void(const Progress&)>& work) override {
    progressTitles.push_back(title + ": " + text);
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        work([this](std::uint64_t done, std::uint64_t total) {
          progressReports.emplace_back(done, total);
          return progressReports.size() != cancelAtReport;
        });
      } catch (...) {
        failure = std::current_exception();
      }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
  }
  int GetEditorCaret() override { return editorCaret; }
  int GetEditorSelectionStart() override {
    return std::min(editorSelectionStart.value_or(editorCaret), editorCaret);
  }
  void SetEditorCaret(int pos) override {
    postedCarets.push_back(pos);
    editorCaret = pos;
    editorSelectionStart.reset();
  }
};

}  // namespace recedit::testing
