#pragma once

#include <functional>
#include <optional>
#include <string>

#include "document.h"
#include "progress.h"
#include "questions.h"

namespace recedit {

// The text of the cells of rect: cells separated by TAB, rows by CR LF, no closing line end.
// Throws std::bad_alloc for a text beyond what the clipboard is given (512 MiB).
[[nodiscard]] std::string SelectionText(const Document& document, GridRect rect);

// The three-pass paste of a tab-separated text at start (a data cell): the first pass looks at
// the places and asks before growing the table, the second at the values and asks before values
// are lost or cut, the third writes, growing the table where the first pass allowed. readText is
// called once per pass (the clipboard's text, as it is then). One "paste" step. Returns the cells
// pasted, or nullopt when the paste ended at a question. Growing beyond the table's limits throws
// CommandRefused; cells written before it stay as a step. progress counts the text's bytes over
// the three passes; when it asks to stop, OperationCancelled comes out and nothing is changed.
std::optional<GridRect> PasteText(Document& document, GridCell start,
                                  const std::function<std::string()>& readText,
                                  const AskUser& ask, const Progress& progress = {});

}  // namespace recedit
