#pragma once

#include <vector>

#include "document.h"
#include "progress.h"

namespace recedit {

// True when giving the table these fields must read its records' bytes anew rather than convert
// column by column: bit ranges share their unit's bytes, so columns of the two layouts do not
// pair up.
[[nodiscard]] bool NeedsRecordsReadAnew(const std::vector<FieldDesc>& table,
                                        const std::vector<FieldDesc>& layout);

// Gives the table the layout's fields (names included), each record's cells now the texts of the
// bytes a save would write for it read with them: one "layout" step. Memory: the new fields'
// bytes for each record of the open file, texts for the table's own rows. Throws CommandRefused
// (records of another length) or ValueRefused (a text its field does not read) with nothing
// changed; reports progress in rows and throws OperationCancelled.
void ApplyLayoutToRecords(Document& document, const std::vector<FieldDesc>& fields,
                          const Progress& progress = {});

}  // namespace recedit
