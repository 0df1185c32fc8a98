#pragma once

#include <string>
#include <vector>

#include "record_format.h"

namespace recedit::testing {

// The explicit header-item options for format; the ID is attached to its option, so that an ID
// such as "--help" stays an ID.
inline std::vector<std::string> ItemArgs(const HeaderItems& format) {
  std::vector<std::string> args;
  if (!format.id.empty()) args.push_back("--id=" + format.id);
  if (format.versionMajor != 0) {
    args.insert(args.end(), {"--file-version", std::to_string(format.versionMajor) + "." +
                                                   std::to_string(format.versionMinor)});
  }
  if (format.hasHeaderLength) args.push_back("--header-length");
  if (format.hasFieldTable) args.push_back("--field-table");
  if (format.hasRecordCount) args.push_back("--record-count");
  return args;
}

}  // namespace recedit::testing
