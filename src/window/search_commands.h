#pragma once

#include <functional>
#include <optional>
#include <string>

#include "search_request.h"
#include "window_command.h"

namespace recedit {

// Find, replace and go to; searches start from the current cell. The last search is kept for
// F3 and Shift+F3.
class SearchCommands : private WindowCommand {
 public:
  explicit SearchCommands(const CommandContext& context) : WindowCommand(context) {}

  std::optional<SearchRequest> lastSearch;

  // Makes the next match the current cell; false when nothing matched or the request was
  // refused, which the user was told.
  bool FindMatch(const SearchRequest& request, SearchDirection direction);
  // Replaces in the current cell when it matches, then finds the next match.
  void ReplaceAndFindNext(const SearchRequest& request, const std::string& replacement);
  // Replaces in every cell of the table (or the request's columns) as one step, then says how
  // many cells changed and how many did not fit.
  void ReplaceAllMatches(const SearchRequest& request, const std::string& replacement);
  // F3 and Shift+F3: false when there was no search yet, so the window opens Find instead.
  [[nodiscard]] bool RepeatSearch(SearchDirection direction);
  // Moves the current cell to record digits (0-based; past the last goes to the last) in the
  // current column. digits are decimal digits, any number of them.
  void GoToRecord(const std::string& digits);

 private:
  // Moves to the next match from the current cell; tells the user when there is none. Throws
  // OperationCancelled when the user cancelled the search.
  std::optional<FoundCell> MoveToMatch(const CellMatcher& matcher, const SearchRequest& request,
                                       SearchDirection direction);
  void ReportNotFound(const SearchRequest& request);
  // Runs a step of a search: a request that cannot be searched is shown in a box, a search the
  // user cancelled ends quietly; false then.
  bool Searching(const std::function<bool()>& step);
};

}  // namespace recedit
