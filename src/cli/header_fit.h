#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field_desc.h"
#include "record_format.h"

namespace recedit::cli {

// Header items that read a file without a complaint, and what they say of its records.
struct HeaderFit {
  HeaderItems items;
  std::uint64_t headerBytes = 0;
  std::optional<std::vector<FieldDesc>> fields;  // the field table
  std::uint64_t recordSize = 0;                  // 0: the items do not tell
  std::uint64_t records = 0;
};

// The header items the file at path looks like it has: the ID and version of known when it
// starts with them, and each choice of a header length, a field table and a record count that
// reads it as the editor does with whole records, and that agree with one another and with the
// file's size. A field table first, then a record count, then the rest; empty when nothing
// fits. Throws Exception when the file cannot be read.
[[nodiscard]] std::vector<HeaderFit> FitHeaderItems(const std::string& path,
                                                    const HeaderItems& known);

}  // namespace recedit::cli
