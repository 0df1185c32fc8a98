#pragma once

#include <vector>

#include "document.h"
#include "value_order.h"

namespace recedit {

// Sorts the records (the table's data rows) by the texts of keyColumns, data columns with the
// first most significant, each in its field's order; equal keys keep their order. Only the
// table's data columns move: the header numbers and the texts beyond the table's edges stay.
// One "sort" step, none when the order stays as it was (then false). Reports progress; a cancel
// throws OperationCancelled and changes nothing, as does a record of the open file that could not
// be read (CommandRefused, ReadFailureGuard).
bool SortRecords(Document& document, const std::vector<int>& keyColumns, SortDirection direction,
                 const Progress& progress = {});

}  // namespace recedit
