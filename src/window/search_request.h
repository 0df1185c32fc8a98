#pragma once

#include <optional>
#include <string>

#include "find_replace.h"

namespace recedit {

// What the Find and Replace dialogs ask for.
struct SearchRequest {
  // The search text as bytes; when outsideLatin1 is set, the typed text as UTF-8, which no cell
  // can hold.
  std::string text;
  bool outsideLatin1 = false;
  SearchOptions options;
  // Only these columns (those the selection covered when the dialog opened); nullopt: all.
  std::optional<ColumnScope> columns;
};

}  // namespace recedit
