#include <ostream>

#include "cli_commands.h"
#include "layout_c_text.h"
#include "layout_source.h"
#include "usage_error.h"

namespace recedit::cli {

int RunLayout(const CliOptions& options, CliIo& io) {
  if (options.cStruct && !IsCIdentifier(*options.cStruct)) {
    throw UsageError("--c: '" + *options.cStruct + "' is no C identifier");
  }
  const RecordLayoutSpec layout = LoadLayout(options.input, options.cHeader);
  if (options.cStruct) {
    io.out << LayoutCText(layout, *options.cStruct, options.input);
  } else {
    io.out << LayoutText(layout);
  }
  return kExitOk;
}

}  // namespace recedit::cli
