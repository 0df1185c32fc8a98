#pragma once

#include <string>

#include "layout_file.h"

namespace recedit {

// True for a COBOL name: letters, digits and hyphens, a letter among them, no hyphen at either
// end, at most 30 characters.
[[nodiscard]] bool IsCobolName(const std::string& name);

// A fixed-format copybook of the layout's record as level 01 recordName, for GnuCOBOL: text and
// hex fields PIC X, integers BINARY (big-endian) or COMP-5 (native), floats COMP-1 and COMP-2,
// decimals COMP-3 or zoned with their scale and sign. Field names become COBOL names ("pos.x"
// becomes POS-X; unnamed fields FILLER). Throws Exception for a field COBOL holds in no type.
// Needs IsCobolName(recordName).
[[nodiscard]] std::string LayoutCopybookText(const RecordLayoutSpec& layout,
                                             const std::string& recordName,
                                             const std::string& source);

}  // namespace recedit
