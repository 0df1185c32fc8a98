#pragma once

#include <cstdint>
#include <string>

#include "file_sample.h"

namespace recedit {

struct HeaderGuess {
  std::uint64_t bytes = 0;
  std::string why;  // one line for a comment
};

// The bytes before the first record of length recordLength: where the file's start begins to
// look like the records sampled over the whole file. Of places equally likely, the one after
// which whole records fill the file is taken.
[[nodiscard]] HeaderGuess FindHeader(const FileSample& sample, std::uint32_t recordLength);

}  // namespace recedit
