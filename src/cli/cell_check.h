#pragma once

#include <string>
#include <string_view>

#include "field_desc.h"

namespace recedit::cli {

// Judges a table cell for a field of import with the editor's cell rules, except that a string
// may fill its whole field (export gives such a field as it is). Returns why the field refuses
// the cell, naming what was given, or empty; then text is what to encode: cell itself, or its
// converted form held in work.
[[nodiscard]] std::string CheckCell(std::string_view cell, const FieldDesc& field,
                                    std::string& work, std::string_view& text);

}  // namespace recedit::cli
