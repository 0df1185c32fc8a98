/*
 * Runs find, replace and go to from the grid's current cell. A request is kept as lastSearch,
 * which RepeatSearch uses again, and then becomes a matcher; MoveToMatch searches behind the
 * progress dialog and makes the match current. Searching wraps these steps: an invalid search ends
 * in an error box, a cancelled one silently, both as false. A search or replacement that runs
 * closes the in-place editor beforehand, so the text typed there counts.
 */
#include "search_commands.h"

#include <algorithm>
#include <charconv>

#include "notice.h"

namespace recedit {

namespace {

std::string NotFoundText(const SearchRequest& request) {
  std::string text = "Not found: " + request.text;
  if (request.outsideLatin1) text += " (it has characters that no cell can hold)";
  return text;
}

ColumnScope ScopeOf(const SearchRequest& request, const Document& document) {
  return request.columns.value_or(AllDataColumns(document));
}

std::string ReplacedText(const ReplaceCounts& counts) {
  std::string text = "Replaced " + std::to_string(counts.replaced) + " cells";
  if (counts.left == 0) return text + ".";
  return text + "; " + std::to_string(counts.left) +
         " cells were left because the result does not fit their field.";
}

}  // namespace

bool SearchCommands::Searching(const std::function<bool()>& step) {
  try {
    return step();
  } catch (const InvalidSearch& error) {
    ShowNotice(platform_, error.what(), NoticeKind::Error);
  } catch (const OperationCancelled&) {
  }
  return false;
}

void SearchCommands::ReportNotFound(const SearchRequest& request) {
  platform_.Beep();
  status_.ShowMessage(NotFoundText(request));
}

std::optional<FoundCell> SearchCommands::MoveToMatch(const CellMatcher& matcher,
                                                     const SearchRequest& request,
                                                     SearchDirection direction) {
  std::optional<FoundCell> found;
  if (!runner_.RunLong("Searching", request.text, [&](const Progress& progress) {
        found = FindCell(document_, matcher, {grid_.Col(), grid_.Row()}, direction,
                         ScopeOf(request, document_), progress);
      })) {
    // Turned back into an exception so that a cancelled search skips the caller's remaining steps
    // and is not reported as not found; Searching absorbs it.
    throw OperationCancelled();
  }
  if (!found) {
    ReportNotFound(request);
    return std::nullopt;
  }
  grid_.MakeCurrent(found->cell);
  return found;
}

bool SearchCommands::FindMatch(const SearchRequest& request, SearchDirection direction) {
  lastSearch = request;
  // No cell can hold such text, so no search is started.
  if (request.outsideLatin1) {
    ReportNotFound(request);
    return false;
  }
  return Searching([&] {
    const CellMatcher matcher(request.text, request.options);
    // A search starts from what the user sees: typing in progress is committed first.
    if (grid_.EditorOpen()) grid_.HideEditor();
    const auto found = MoveToMatch(matcher, request, direction);
    // The empty text replaces an earlier "Not found" or "Search wrapped".
    if (found) status_.ShowMessage(found->wrapped ? "Search wrapped" : "");
    return found.has_value();
  });
}

void SearchCommands::ReplaceAndFindNext(const SearchRequest& request,
                                        const std::string& replacement) {
  // FindMatch stores the request and reports it as not found; nothing is replaced.
  if (request.outsideLatin1) {
    (void)FindMatch(request, SearchDirection::Forward);
    return;
  }
  lastSearch = request;
  (void)Searching([&] {
    const CellMatcher matcher(request.text, request.options);
    const CellReplacer replacer(matcher, replacement);
    if (grid_.EditorOpen()) grid_.HideEditor();
    const GridCell current{grid_.Col(), grid_.Row()};
    const ColumnScope scope = ScopeOf(request, document_);
    bool left = false;
    // Row 0 is the header; a current cell outside the searched columns is passed over and only the
    // search runs.
    if (current.row >= 1 && current.col >= scope.first && current.col <= scope.last) {
      runner_.Run([&] {
        left = ReplaceInCell(document_, replacer, current) == ReplaceOutcome::DoesNotFit;
      });
    }
    const auto found = MoveToMatch(matcher, request, SearchDirection::Forward);
    // Shown after the move, so this message wins over "Search wrapped" and "Not found"; when
    // neither branch applies, the text from MoveToMatch stays.
    if (left) {
      platform_.Beep();
      status_.ShowMessage("The cell was left because the result does not fit its field");
    } else if (found) {
      status_.ShowMessage(found->wrapped ? "Search wrapped" : "");
    }
    return found.has_value();
  });
}

void SearchCommands::ReplaceAllMatches(const SearchRequest& request,
                                       const std::string& replacement) {
  lastSearch = request;
  if (request.outsideLatin1) {
    ReportNotFound(request);
    return;
  }
  (void)Searching([&] {
    const CellMatcher matcher(request.text, request.options);
    const CellReplacer replacer(matcher, replacement);
    if (grid_.EditorOpen()) grid_.HideEditor();
    ReplaceCounts counts;
    // Stays false unless RunLong finishes, so a cancelled replacement shows no summary.
    bool done = false;
    runner_.Run([&] {
      done = runner_.RunLong("Replacing", request.text, [&](const Progress& progress) {
        counts = ReplaceAll(document_, replacer, ScopeOf(request, document_), progress);
      });
    });
    if (!done) return false;
    status_.ShowCurrentCell();
    platform_.ShowMessage(ReplacedText(counts), "Replace", NoticeKind::Information);
    return true;
  });
}

bool SearchCommands::RepeatSearch(SearchDirection direction) {
  if (!lastSearch) return false;
  // Copied because FindMatch assigns to lastSearch, which a reference would point into.
  const SearchRequest request = *lastSearch;
  (void)FindMatch(request, direction);
  // True even when nothing matched: it only says that there was a search to repeat.
  return true;
}

void SearchCommands::GoToRecord(const std::string& digits) {
  // Row 0 is the header: 101 rows hold records 0 to 99, so this is 99, and -1 when only the header
  // is left.
  const int lastRecord = grid_.RowCount() - 2;
  std::uint64_t record = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), record);
  // from_chars stops at the first non-digit, so "12a" fails the end test; on overflow it still
  // passes over all digits, so a huge number is accepted here.
  const bool allDigits = !digits.empty() && end == digits.data() + digits.size() &&
                         digits.find_first_not_of("0123456789") == std::string::npos;
  if (!allDigits || lastRecord < 0 || grid_.ColCount() < 2) {
    platform_.Beep();
    return;
  }
  // Too large for any integer: beyond the last record all the same.
  if (ec == std::errc::result_out_of_range || record > static_cast<std::uint64_t>(lastRecord)) {
    record = static_cast<std::uint64_t>(lastRecord);
  }
  if (grid_.EditorOpen()) grid_.HideEditor();
  // Record 5 is grid row 6; a current cell in header column 0 moves to column 1.
  grid_.MakeCurrent({std::max(grid_.Col(), 1), static_cast<int>(record) + 1});
}

}  // namespace recedit
