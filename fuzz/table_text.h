#pragma once

#include <string>
#include <vector>

#include "document.h"

namespace recedit::fuzz {

// The table's shape, descriptors and every data cell, for comparing two tables.
std::string TableText(const Document& document);
// A document of these fields and records, as the table size and column type commands make it.
void ShapeTable(Document& document, const std::vector<FieldDesc>& fields, std::size_t records);

}  // namespace recedit::fuzz
