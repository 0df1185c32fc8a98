#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"

namespace recedit {

// The most bytes a layout may put before the first record.
inline constexpr std::uint64_t kMaxLayoutHeaderBytes = std::uint64_t{1} << 24;

// What a layout names: the bytes before the first record and the fields of a record, each with
// its name (empty: unnamed).
struct RecordLayoutSpec {
  std::uint64_t headerBytes = 0;
  std::vector<FieldDesc> fields;
  bool operator==(const RecordLayoutSpec&) const = default;
};

// True for a name a layout may give a field: one word of bytes other than blanks, control bytes
// and '#' (which starts a comment).
[[nodiscard]] bool IsLayoutName(std::string_view name);

// Reads the text of a layout file: "header N" first (optional), then one field a line, "name
// type" or "type" alone, "#" starting a comment. Throws Exception "name:line: what is wrong".
[[nodiscard]] RecordLayoutSpec ParseLayoutText(std::string_view text, const std::string& name);
// The text of a layout file that ParseLayoutText reads back as layout. Throws Exception for a
// field that no type letter stands for.
[[nodiscard]] std::string LayoutText(const RecordLayoutSpec& layout);

// Writes LayoutText(layout) to path, replacing it atomically. Throws Exception.
void WriteLayoutFile(const std::string& path, const RecordLayoutSpec& layout);

}  // namespace recedit
