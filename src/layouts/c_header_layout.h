#pragma once

#include <string>
#include <vector>

#include "field_desc.h"
#include "layout_file.h"

namespace recedit {

// The target the system's own compiler builds for (its C headers are the system's).
[[nodiscard]] const std::string& HostTarget();

// How a C header is read: which struct, for which target, with which byte order, and how its
// includes are found.
struct CHeaderOptions {
  std::string structName;  // empty: the only struct of the header that no other one holds
  std::string target = HostTarget();
  bool bigEndian = false;                // every number of the struct is read big-endian
  std::vector<std::string> includeDirs;  // -I: searched before the target's own folders
  std::vector<std::string> defines;      // -D: NAME or NAME=VALUE
  // A copybook's text and zoned fields: ASCII (--codepage none), or EBCDIC in this page.
  CodePage copybookPage = CodePage::Ascii;
};

// The names of the structs the header defines, in the order it defines them (a struct only
// named by a typedef goes by that name), read in a child process. Throws Exception "file:line:
// what" when it does not parse.
[[nodiscard]] std::vector<std::string> CHeaderStructs(const std::string& path,
                                                      const CHeaderOptions& options);

// The layout of a struct of the header as the compiler lays it out for the target: every byte in
// a column (padding as hex columns "_pad@OFFSET"). Throws Exception "file:line: what" for a header
// that does not parse, a struct that is not there, a flexible array member, or a struct that
// needs more columns than a table has.
// The parse runs in a child process, which ends at a time and memory limit.
[[nodiscard]] RecordLayoutSpec ReadCHeaderLayout(const std::string& path,
                                                 const CHeaderOptions& options);
// ReadCHeaderLayout in this process, without those limits: for a caller that is itself
// contained (a fuzzer).
[[nodiscard]] RecordLayoutSpec ReadCHeaderLayoutInProcess(const std::string& path,
                                                          const CHeaderOptions& options);

}  // namespace recedit
