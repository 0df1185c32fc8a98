/*
 * Prints a layout as a layout file, a C header or a COBOL copybook, whichever the options ask for.
 * Both names are checked before the input is read, so a bad one is a usage error whatever the file
 * holds.
 */
#include <ostream>

#include "block_file.h"
#include "cli_commands.h"
#include "layout_c_text.h"
#include "layout_copybook_text.h"
#include "layout_source.h"
#include "usage_error.h"

namespace recedit::cli {

int RunLayout(const CliOptions& options, CliIo& io) {
  if (options.cStruct && !IsCIdentifier(*options.cStruct)) {
    throw UsageError("--c: '" + *options.cStruct + "' is no C identifier");
  }
  if (options.copybook && !IsCobolName(*options.copybook)) {
    throw UsageError("--copybook: '" + *options.copybook + "' is no COBOL name");
  }
  // A copybook printed as a layout file has a parser and writer of its own; the other cases go
  // through LoadLayout.
  if (IsCopybookName(options.input) && !options.cStruct && !options.copybook) {
    io.out << CopybookLayoutText(
        ParseCopybook(ReadTextFile(options.input), options.input, options.cHeader.copybookPage));
    return kExitOk;
  }
  const RecordLayoutSpec layout = LoadLayout(options.input, options.cHeader);
  if (options.copybook) {
    io.out << LayoutCopybookText(layout, *options.copybook, options.input);
  } else if (options.cStruct) {
    io.out << LayoutCText(layout, *options.cStruct, options.input);
  } else {
    io.out << LayoutText(layout);
  }
  return kExitOk;
}

}  // namespace recedit::cli
