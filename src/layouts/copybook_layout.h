#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"
#include "layout_file.h"

namespace recedit {

// A comment the printed layout shows before field `before` (fields.size(): after the last).
struct LayoutNote {
  std::size_t before = 0;
  std::string text;
  bool operator==(const LayoutNote&) const = default;
};

// A level-88 condition: the name of a value of a field, kept for value labels.
struct ValueCondition {
  std::size_t field = 0;
  std::string name;
  std::string values;  // the VALUE clause's literals as written
  bool operator==(const ValueCondition&) const = default;
};

// The record description of a copybook as a layout.
struct CopybookLayout {
  RecordLayoutSpec spec;
  std::vector<LayoutNote> notes;
  std::vector<ValueCondition> conditions;
};

// True for the names copybooks go by: ".cpy", ".cob", ".cbl" (any case).
[[nodiscard]] bool IsCopybookName(const std::string& path);

// Reads the first record description (level 01) of a copybook's text, in fixed or free format,
// with text and zoned fields in page (Ascii, or an EBCDIC page). Throws Exception
// "name:line: what" for what it cannot lay out.
[[nodiscard]] CopybookLayout ParseCopybook(std::string_view text, const std::string& name,
                                           CodePage page);

// The layout file's text, with the notes as comments.
[[nodiscard]] std::string CopybookLayoutText(const CopybookLayout& layout);

}  // namespace recedit
