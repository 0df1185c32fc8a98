/*
 * Chooses a layout reader by the path's ending: C headers and copybooks go to their own parsers,
 * other names are read as layout text.
 */
#include "layout_source.h"

#include "block_file.h"

namespace recedit {

bool IsCHeaderName(const std::string& path) { return path.ends_with(".h"); }

RecordLayoutSpec LoadLayout(const std::string& path, const CHeaderOptions& options) {
  if (IsCHeaderName(path)) return ReadCHeaderLayout(path, options);
  if (IsCopybookName(path)) {
    return ParseCopybook(ReadTextFile(path), path, options.copybookPage).spec;
  }
  return ParseLayoutText(ReadTextFile(path), path);
}

}  // namespace recedit
