#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display_format.h"
#include "document.h"
#include "progress.h"
#include "questions.h"

namespace recedit {

// Converts every data cell of the data columns [left, right] that have a descriptor to type and
// length, asking before values are lost or cut, then sets their descriptors: one "column type"
// step. Returns the cell whose question was answered No (nothing changed), nullopt when applied.
// Throws ValueRefused (an unsigned text that does not parse) or OperationCancelled (progress, in
// cells looked at twice, asked to stop) with nothing changed.
std::optional<GridCell> ConvertColumns(Document& document, int left, int right, FieldType type,
                                       std::uint16_t length, const AskUser& ask,
                                       const Progress& progress = {});

// Shows data column col in format: its bytes stay what they are, and the document's own texts of
// the column are written anew in the format. One "display format" step (none when the column has
// that format already); returns and throws as ConvertColumns does, and Exception, with nothing
// changed, when the column has no descriptor or its type or length cannot have the format.
std::optional<GridCell> SetColumnDisplayFormat(Document& document, int col,
                                               const DisplayFormat& format, const AskUser& ask,
                                               const Progress& progress = {});

// Gives the table the fields of a layout (names included): the data columns the table and the
// layout share convert as ConvertColumns converts them, with its questions, then the table takes
// as many columns as the layout has fields: one "layout" step. Returns and throws as
// ConvertColumns does; a refusal of the table's limits throws CommandRefused with nothing changed.
std::optional<GridCell> ApplyLayoutFields(Document& document, const std::vector<FieldDesc>& fields,
                                          const AskUser& ask, const Progress& progress = {});

}  // namespace recedit
