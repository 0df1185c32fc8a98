#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "file_sample.h"
#include "layout_file.h"

namespace recedit {

// One record length the Guess layout dialog offers: its layout, the layout file text with the
// reasons, and the first records as the layout shows them.
struct GuessChoice {
  std::string summary;  // "56 bytes a record, header 64 (45% alike)"
  RecordLayoutSpec layout;
  std::string text;
  std::vector<std::string> titles;                // a column's name and type
  std::vector<std::vector<std::string>> preview;  // cell texts of the first records
};

// The record lengths the dialog offers, the best first; empty when the file shows no records.
[[nodiscard]] std::vector<GuessChoice> ProposeLayouts(const FileSample& sample);

inline constexpr std::size_t kGuessChoices = 5;
inline constexpr std::size_t kPreviewRecords = 20;

}  // namespace recedit
