#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cell_matcher.h"
#include "document.h"
#include "progress.h"

namespace recedit {

// The grid columns a search covers, inclusive; only data columns are ever looked at.
struct ColumnScope {
  int first = 1;
  int last = 0;
};
[[nodiscard]] ColumnScope AllDataColumns(const Document& document);

enum class SearchDirection { Forward, Backward };

struct FoundCell {
  GridCell cell;
  bool wrapped = false;  // the search went past the table's end (its start, backwards)
};

// The first data cell within scope that matcher matches, row by row and left to right from the
// cell after from (before it, backwards), wrapping around at the table's end; from itself comes
// last. nullopt when none matches. Reports progress in cells; throws OperationCancelled.
[[nodiscard]] std::optional<FoundCell> FindCell(const Document& document,
                                                const CellMatcher& matcher, GridCell from,
                                                SearchDirection direction, ColumnScope scope,
                                                const Progress& progress = {});

enum class ReplaceOutcome { Replaced, NoMatch, DoesNotFit };

// Replaces in one cell when it matches and the cell accepts the result as typing and paste would
// (it then holds the result's finished text): a "replace" step.
ReplaceOutcome ReplaceInCell(Document& document, const CellReplacer& replacer, GridCell cell);

struct ReplaceCounts {
  std::uint64_t replaced = 0;
  std::uint64_t left = 0;  // matched, but the result does not fit the field
};

// Replaces in every data cell within scope as one "replace" step (none when nothing changed).
// Reports progress in cells; a cancel throws OperationCancelled and changes nothing.
ReplaceCounts ReplaceAll(Document& document, const CellReplacer& replacer, ColumnScope scope,
                         const Progress& progress = {});

}  // namespace recedit
