#pragma once

#include <string>

#include "c_header_layout.h"
#include "copybook_layout.h"
#include "layout_file.h"

namespace recedit {

// A name ending in ".h" is a C header; any other is a layout file.
[[nodiscard]] bool IsCHeaderName(const std::string& path);

// Reads the layout of a layout file, a C header or a COBOL copybook (with options; they are ignored
// for a layout file). Throws Exception naming the file and line.
[[nodiscard]] RecordLayoutSpec LoadLayout(const std::string& path, const CHeaderOptions& options);

}  // namespace recedit
