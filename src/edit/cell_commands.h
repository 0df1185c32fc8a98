#pragma once

#include <string>

#include "document.h"

namespace recedit {

// Empties every cell of rect, header cells included (they get their numbers back at the next
// resize or move). One step named name ("clear", "cut").
void ClearCells(Document& document, GridRect rect, const std::string& name);

}  // namespace recedit
