#pragma once

#include <cstdint>
#include <vector>

#include "file_sample.h"

namespace recedit {

// How alike the bytes of each column are when the sample is cut into records of length: the
// share of sampled bytes equal to the byte length further on, the same column of the next
// record. Bytes of different columns match less often than those of one column.
struct LengthScore {
  std::uint32_t length = 0;
  double score = 0;
};

struct LengthEvidence {
  double baseline = 0;              // the same chance for any two bytes of the sample
  std::vector<LengthScore> scores;  // lengths 1 to the longest the sample can judge
};

// Scores every record length from 1 to maxLength (fewer when the sample is too small for them).
[[nodiscard]] LengthEvidence ScoreRecordLengths(const FileSample& sample, std::uint32_t maxLength);

// How far above the baseline a length's score lies, as a share of what perfect agreement adds.
[[nodiscard]] double PeriodStrength(const LengthEvidence& evidence, const LengthScore& score);

// The record lengths worth proposing, the best first: the shortest divisor of the length whose
// score stands out most from its neighbours' that stands out clearly too (a multiple of a record
// stands out alike, more when values repeat every few records), then the clearest peaks of
// other lengths that are no multiple of one before them.
// Empty when no length stands out from the baseline (random bytes, text).
[[nodiscard]] std::vector<LengthScore> RankRecordLengths(const LengthEvidence& evidence,
                                                         std::size_t count);

}  // namespace recedit
