#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "exception.h"

namespace re2 {
class RE2;
}

namespace recedit {

struct SearchOptions {
  bool matchCase = false;
  bool wholeCell = false;  // off: a cell matches when it contains the text
  bool regularExpression = false;
  // On: a formatted column is searched (and replaced) in the numbers beneath its texts.
  bool rawValues = false;
};

// An expression or replacement the regular-expression library refused; the message quotes it.
class InvalidSearch : public Exception {
 public:
  using Exception::Exception;
};

// Decides whether a cell text matches a search text. Texts are bytes read as Latin-1; without
// matchCase, ASCII and Latin-1 letters fold alike. An empty plain text matches empty cells only.
// Regular expressions are linear in the text (RE2 syntax).
class CellMatcher {
 public:
  // Throws InvalidSearch for an expression that does not compile.
  CellMatcher(std::string_view text, SearchOptions options);
  ~CellMatcher();
  CellMatcher(const CellMatcher&) = delete;
  CellMatcher& operator=(const CellMatcher&) = delete;

  [[nodiscard]] bool Matches(std::string_view cell) const;
  [[nodiscard]] const SearchOptions& Options() const { return options_; }

 private:
  friend class CellReplacer;
  // Start of the first plain match at or after from; npos for none.
  [[nodiscard]] std::size_t FindPlain(std::string_view cell, std::size_t from) const;
  [[nodiscard]] bool PlainEquals(std::string_view cell) const;

  std::string text_;  // folded when case does not matter
  SearchOptions options_;
  std::unique_ptr<re2::RE2> regex_;
};

// Turns a matching cell text into its replacement: every match in the cell (the whole cell with
// wholeCell) gives way to the replacement, in which \0 to \9 stand for a regular expression's
// groups and \\ for a backslash. A plain replacement is taken as it is.
class CellReplacer {
 public:
  // Throws InvalidSearch for a replacement naming a group the expression does not have.
  CellReplacer(const CellMatcher& matcher, std::string replacement);

  [[nodiscard]] const CellMatcher& Matcher() const { return matcher_; }
  // False when cell does not match; out is then unspecified. out may not alias cell.
  [[nodiscard]] bool Apply(std::string_view cell, std::string& out) const;

 private:
  void ApplyPlain(std::string_view cell, std::string& out) const;
  bool ApplyRegex(std::string_view cell, std::string& out) const;

  const CellMatcher& matcher_;
  std::string replacement_;
  int groups_ = 1;  // submatches the replacement needs, the whole match included
};

}  // namespace recedit
