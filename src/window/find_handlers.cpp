/*
 * Runs the find, replace and go-to-record commands against the document behind the grid. A search
 * builds a CellMatcher from the request, commits an open editor and scans inside RunLong, which
 * lets the user cancel it. An InvalidSearch becomes an error notice, while a cancelled operation
 * ends without a message. The find and replace commands keep their request in LastSearch, which
 * RepeatSearch runs again.
 */
#include <algorithm>
#include <charconv>

#include "main_form.h"
#include "notice.h"

namespace recedit {

namespace {

std::string NotFoundText(const SearchRequest& request) {
  std::string text = "Not found: " + request.text;
  if (request.outsideLatin1) text += " (it has characters that no cell can hold)";
  return text;
}

// A request without a column range covers all the data columns.
ColumnScope ScopeOf(const SearchRequest& request, const Document& document) {
  return request.columns.value_or(AllDataColumns(document));
}

// Moves to the next match from the current cell; tells the user when there is none.
std::optional<FoundCell> MoveToMatch(MainForm& form, const CellMatcher& matcher,
                                     const SearchRequest& request, SearchDirection direction) {
  GridModel& grid = form.grid;
  std::optional<FoundCell> found;
  // RunLong returns false when the user cancels. That is thrown, so an empty result from this
  // function can only mean that nothing matched.
  if (!form.RunLong("Searching", request.text, [&](const Progress& progress) {
        found = FindCell(form.document, matcher, {grid.Col(), grid.Row()}, direction,
                         ScopeOf(request, form.document), progress);
      })) {
    throw OperationCancelled();
  }
  if (!found) {
    form.platform.Beep();
    form.platform.SetStatusText(0, NotFoundText(request));
    return std::nullopt;
  }
  grid.MakeCurrent(found->cell);
  return found;
}

std::string ReplacedText(const ReplaceCounts& counts) {
  std::string text = "Replaced " + std::to_string(counts.replaced) + " cells";
  if (counts.left == 0) return text + ".";
  return text + "; " + std::to_string(counts.left) +
         " cells were left because the result does not fit their field.";
}

}  // namespace

// Returns true only when a match was found and made current. Text with characters outside Latin-1
// cannot match a cell, so it is reported without a scan.
bool MainForm::FindMatch(const SearchRequest& request, SearchDirection direction) {
  LastSearch = request;
  if (request.outsideLatin1) {
    platform.Beep();
    platform.SetStatusText(0, NotFoundText(request));
    return false;
  }
  try {
    // Built before the editor is closed, so an InvalidSearch thrown here leaves the user's typing
    // open.
    const CellMatcher matcher(request.text, request.options);
    // A search starts from what the user sees: typing in progress is committed first.
    if (grid.EditorOpen()) grid.HideEditor();
    const auto found = MoveToMatch(*this, matcher, request, direction);
    // The empty text clears an earlier message such as "Not found".
    if (found) platform.SetStatusText(0, found->wrapped ? "Search wrapped" : "");
    return found.has_value();
  } catch (const InvalidSearch& error) {
    ShowNotice(platform, error.what(), NoticeKind::Error);
  } catch (const OperationCancelled&) {
  }
  return false;
}

// Replaces in the current cell first and then moves on to the next match, whether or not that cell
// was changed.
void MainForm::ReplaceAndFindNext(const SearchRequest& request, const std::string& replacement) {
  if (request.outsideLatin1) {
    (void)FindMatch(request, SearchDirection::Forward);
    return;
  }
  LastSearch = request;
  try {
    const CellMatcher matcher(request.text, request.options);
    const CellReplacer replacer(matcher, replacement);
    if (grid.EditorOpen()) grid.HideEditor();
    const GridCell current{grid.Col(), grid.Row()};
    const ColumnScope scope = ScopeOf(request, document);
    bool left = false;
    // Row 0 is the header, and a cell outside the searched columns is left alone. With columns 2
    // to 4 in scope and the current cell in column 5, this call only searches.
    if (current.row >= 1 && current.col >= scope.first && current.col <= scope.last) {
      // RunCommand reports a refused change itself, so the search below still runs and left stays
      // false.
      RunCommand(
          [&] { left = ReplaceInCell(document, replacer, current) == ReplaceOutcome::DoesNotFit; });
    }
    const auto found = MoveToMatch(*this, matcher, request, SearchDirection::Forward);
    // This message takes precedence over the text the search has just put in the status bar.
    if (left) {
      platform.Beep();
      platform.SetStatusText(0, "The cell was left because the result does not fit its field");
    } else if (found) {
      platform.SetStatusText(0, found->wrapped ? "Search wrapped" : "");
    }
  } catch (const InvalidSearch& error) {
    ShowNotice(platform, error.what(), NoticeKind::Error);
  } catch (const OperationCancelled&) {
  }
}

void MainForm::ReplaceAllMatches(const SearchRequest& request, const std::string& replacement) {
  LastSearch = request;
  if (request.outsideLatin1) {
    platform.Beep();
    platform.SetStatusText(0, NotFoundText(request));
    return;
  }
  try {
    const CellMatcher matcher(request.text, request.options);
    const CellReplacer replacer(matcher, replacement);
    if (grid.EditorOpen()) grid.HideEditor();
    ReplaceCounts counts;
    // Stays false when the run is cancelled or the command is refused; in both cases no totals are
    // shown.
    bool done = false;
    RunCommand([&] {
      done = RunLong("Replacing", request.text, [&](const Progress& progress) {
        counts = ReplaceAll(document, replacer, ScopeOf(request, document), progress);
      });
    });
    if (!done) return;
    ShowCurrentCellInfo();
    platform.ShowMessage(ReplacedText(counts), "Replace", NoticeKind::Information);
  } catch (const InvalidSearch& error) {
    ShowNotice(platform, error.what(), NoticeKind::Error);
  } catch (const OperationCancelled&) {
  }
}

bool MainForm::RepeatSearch(SearchDirection direction) {
  if (!LastSearch) return false;
  // A copy, because FindMatch assigns its argument to LastSearch and a reference would name that
  // same object.
  const SearchRequest request = *LastSearch;
  (void)FindMatch(request, direction);
  return true;
}

// Records count from 0 and row 0 is the header, so record n is in row n + 1. With 11 rows the last
// record is 9, and "25" goes to record 9 in row 10.
void MainForm::GoToRecord(const std::string& digits) {
  const int lastRecord = grid.RowCount() - 2;
  std::uint64_t record = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), record);
  // On overflow from_chars still moves end past all the digits, so a number too long for 64 bits
  // passes this test and is clamped below.
  const bool allDigits = !digits.empty() && end == digits.data() + digits.size() &&
                         digits.find_first_not_of("0123456789") == std::string::npos;
  if (!allDigits || lastRecord < 0 || grid.ColCount() < 2) {
    platform.Beep();
    return;
  }
  // Too large for any integer: beyond the last record all the same.
  if (ec == std::errc::result_out_of_range || record > static_cast<std::uint64_t>(lastRecord)) {
    record = static_cast<std::uint64_t>(lastRecord);
  }
  if (grid.EditorOpen()) grid.HideEditor();
  // Column 0 holds no data, so a current cell there moves to column 1.
  grid.MakeCurrent({std::max(grid.Col(), 1), static_cast<int>(record) + 1});
}

}  // namespace recedit
