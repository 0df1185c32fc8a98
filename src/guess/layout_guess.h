#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field_rules.h"
#include "file_sample.h"
#include "header_length.h"
#include "layout_file.h"
#include "record_length.h"

namespace recedit {

struct GuessRequest {
  std::optional<std::uint32_t> length;  // the record length, when the user knows it
  std::optional<std::uint64_t> header;  // the header's bytes, when the user knows them
  std::size_t candidates = 2;           // record lengths to propose
  std::uint32_t longestRecord = 1024;   // the longest record length tried
};

// A proposed layout with the reasons for it.
struct LayoutGuess {
  std::vector<LengthScore> candidates;  // the chosen length first
  std::vector<double> strengths;        // PeriodStrength of each candidate
  HeaderGuess header;
  std::size_t sampledRecords = 0;
  std::uint64_t fileRecords = 0;  // whole records after the header
  std::vector<GuessedField> fields;

  [[nodiscard]] std::uint32_t Length() const { return candidates.front().length; }
  [[nodiscard]] RecordLayoutSpec Layout() const;
};

// The layout of a sampled file; nullopt when its bytes show no records (random bytes, text).
// Throws Exception for a request the file cannot meet (a header longer than the file).
[[nodiscard]] std::optional<LayoutGuess> GuessLayout(const FileSample& sample,
                                                     const GuessRequest& request);

// The layout file of a guess, with comments saying how sure it is and why.
[[nodiscard]] std::string GuessText(const LayoutGuess& guess);

// The message for a file that shows no records.
inline constexpr const char* kNoRecordStructure = "no record structure found";

}  // namespace recedit
