#pragma once

#include <cstddef>

#include "document.h"
#include "progress.h"

namespace recedit {

// fieldCount + 1 grid columns and recordCount + 1 grid rows, headers numbered; the leading
// descriptors stay, new ones are 32-byte strings. Cell texts stay, also those the table no
// longer covers. Throws CommandRefused (more than 65535 fields or 2147483646 records, no
// memory) before changing anything.
// progress counts the header cells numbered.
void ResizeTable(Change& change, std::size_t fieldCount, std::size_t recordCount,
                 const Progress& progress = {});

// The table size command: one "table size" step; nothing changes when progress asks to stop
// (OperationCancelled).
void SetTableSize(Document& document, std::size_t fieldCount, std::size_t recordCount,
                  const Progress& progress = {});

}  // namespace recedit
