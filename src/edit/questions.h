#pragma once

#include <functional>
#include <string>

namespace recedit {

// Answers of a question box.
enum class Answer { Yes, No, Cancel };
enum class QuestionButtons { YesNo, YesNoCancel };

// How a command asks the user on its way; the window answers through its question box.
using AskUser = std::function<Answer(const std::string& text, QuestionButtons buttons)>;

}  // namespace recedit
