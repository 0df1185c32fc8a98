#pragma once

#include <string>
#include <vector>

#include "record_format.h"

namespace recedit::testing {

// The explicit header-item options for format; the ID is attached to its option, so that an ID
// such as "--help" stays an ID.
inline std::vector<std::string> ItemArgs(const HeaderItems& format) {
  std::vector<std::string> args;
  if (!format.ID.empty()) args.push_back("--id=" + format.ID);
  if (format.VersionMajor != 0) {
    args.insert(args.end(), {"--file-version", std::to_string(format.VersionMajor) + "." +
                                                   std::to_string(format.VersionMinor)});
  }
  if (format.HasHeaderLength) args.push_back("--header-length");
  if (format.HasFieldTable) args.push_back("--field-table");
  if (format.HasRecordCount) args.push_back("--record-count");
  return args;
}

}  // namespace recedit::testing
