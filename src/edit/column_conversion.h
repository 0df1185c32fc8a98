#pragma once

#include <cstdint>
#include <optional>

#include "document.h"
#include "progress.h"
#include "questions.h"

namespace recedit {

// Converts every data cell of the data columns [left, right] that have a descriptor to type and
// length, asking before values are lost or cut, then sets their descriptors: one "column type"
// step. Returns the cell whose question was answered No (nothing changed), nullopt when applied.
// Throws EConvertError (an unsigned text that does not parse) or OperationCancelled (progress, in
// cells looked at twice, asked to stop) with nothing changed.
std::optional<GridCell> ConvertColumns(Document& document, int left, int right,
                                       std::uint16_t type, std::uint16_t length,
                                       const AskUser& ask, const Progress& progress = {});

}  // namespace recedit
