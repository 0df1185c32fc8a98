#pragma once

#include <optional>
#include <string>
#include <vector>

#include "guess_proposal.h"

class QWidget;

namespace recedit {

// Table › Guess layout (object name "GuessLayoutDialog"): the record lengths proposed ("Lengths"),
// the first records laid out in columns by the one selected ("Preview") and its layout file with
// the reasons ("LayoutText"). The index chosen; nullopt when cancelled.
[[nodiscard]] std::optional<std::size_t> RunGuessLayoutDialog(
    QWidget* parent, const std::string& path, const std::vector<GuessChoice>& choices);

}  // namespace recedit
