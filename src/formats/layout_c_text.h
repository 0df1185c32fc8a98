#pragma once

#include <string>

#include "layout_file.h"

namespace recedit {

// True for a C identifier (not a keyword).
[[nodiscard]] bool IsCIdentifier(const std::string& name);

// A C header declaring the layout's record as a packed struct named structName, with a
// static_assert of its size and of each member's offset, for gcc or clang -std=c11. Member names
// are the fields' names made into identifiers ("pos.x" becomes pos_x; unnamed fields field1,
// field2, ...). Needs IsCIdentifier(structName).
[[nodiscard]] std::string LayoutCText(const RecordLayoutSpec& layout, const std::string& structName,
                                      const std::string& source);

}  // namespace recedit
