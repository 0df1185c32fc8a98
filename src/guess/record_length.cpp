#include "record_length.h"

#include <algorithm>

namespace recedit {
namespace {

// Bytes each column gets at most: enough for a steady estimate, few enough that scoring a
// thousand lengths stays fast.
constexpr std::size_t kBytesPerColumn = 64;
// Short lengths still get this many bytes in all.
constexpr std::size_t kLeastBytes = 16384;
// Columns need this many bytes for a length to be judged at all.
constexpr std::size_t kMinBytesPerColumn = 24;
// A length whose score comes this close (as a share of the best one's lead over the baseline)
// counts as equally good.
constexpr double kEqualScore = 0.08;
// The least PeriodStrength that shows records at all.
constexpr double kMinStrength = 0.06;

struct ColumnCounts {
  std::vector<std::uint32_t> counts;  // column * 256 + byte
  std::vector<std::uint64_t> pairs;   // equal pairs seen in each column
  std::vector<std::uint32_t> seen;
};

// Calls visit(absoluteOffset, byte) for the first take bytes of every window.
template <typename Visit>
void ForEachSampled(const FileSample& sample, std::size_t take, Visit visit) {
  for (const ByteWindow& w : sample.windows) {
    const std::size_t n = std::min(take, w.bytes.size());
    for (std::size_t i = 0; i < n; ++i) visit(w.offset + i, w.bytes[i]);
  }
}

double ScoreOf(const FileSample& sample, std::uint32_t length, std::size_t take, ColumnCounts& c) {
  std::fill_n(c.pairs.begin(), length, 0);
  std::fill_n(c.seen.begin(), length, 0);
  ForEachSampled(sample, take, [&](std::uint64_t at, std::uint8_t b) {
    const std::size_t column = at % length;
    c.pairs[column] += c.counts[column * 256 + b]++;
    ++c.seen[column];
  });
  // Undoing the counts costs what making them did, unlike clearing every column's table.
  ForEachSampled(sample, take,
                 [&](std::uint64_t at, std::uint8_t b) { --c.counts[at % length * 256 + b]; });
  double sum = 0;
  std::size_t columns = 0;
  for (std::uint32_t k = 0; k < length; ++k) {
    const double n = c.seen[k];
    if (n < 2) continue;
    sum += static_cast<double>(c.pairs[k]) / (n * (n - 1) / 2);
    ++columns;
  }
  return columns == 0 ? 0 : sum / static_cast<double>(columns);
}

}  // namespace

LengthEvidence ScoreRecordLengths(const FileSample& sample, std::uint32_t maxLength) {
  std::size_t total = 0;
  std::size_t widest = 0;
  for (const ByteWindow& w : sample.windows) {
    total += w.bytes.size();
    widest = std::max(widest, w.bytes.size());
  }
  const auto longest =
      static_cast<std::uint32_t>(std::min<std::size_t>(maxLength, total / kMinBytesPerColumn));
  LengthEvidence evidence;
  ColumnCounts counts{std::vector<std::uint32_t>(std::size_t{std::max(longest, 1u)} * 256),
                      std::vector<std::uint64_t>(std::max(longest, 1u)),
                      std::vector<std::uint32_t>(std::max(longest, 1u))};
  const std::size_t windows = std::max<std::size_t>(sample.windows.size(), 1);
  const auto takeFor = [&](std::uint32_t length) {
    const std::size_t budget =
        std::max<std::size_t>(std::size_t{length} * kBytesPerColumn, kLeastBytes);
    return std::min(widest, (budget + windows - 1) / windows);
  };
  evidence.baseline = ScoreOf(sample, 1, takeFor(256), counts);
  for (std::uint32_t length = 2; length <= longest; ++length) {
    evidence.scores.push_back({length, ScoreOf(sample, length, takeFor(length), counts)});
  }
  return evidence;
}

double PeriodStrength(const LengthEvidence& evidence, const LengthScore& score) {
  if (evidence.baseline >= 1) return 0;
  return (score.score - evidence.baseline) / (1 - evidence.baseline);
}

std::vector<LengthScore> RankRecordLengths(const LengthEvidence& evidence, std::size_t count) {
  std::vector<LengthScore> ranked;
  if (evidence.scores.empty() || count == 0) return ranked;
  const auto best = std::max_element(
      evidence.scores.begin(), evidence.scores.end(),
      [](const LengthScore& a, const LengthScore& b) { return a.score < b.score; });
  if (PeriodStrength(evidence, *best) < kMinStrength) return ranked;
  const double good = best->score - kEqualScore * (best->score - evidence.baseline);
  for (const LengthScore& s : evidence.scores) {
    if (s.score >= good) {
      ranked.push_back(s);
      break;
    }
  }
  std::vector<LengthScore> rest = evidence.scores;
  std::stable_sort(rest.begin(), rest.end(),
                   [](const LengthScore& a, const LengthScore& b) { return a.score > b.score; });
  for (const LengthScore& s : rest) {
    if (ranked.size() >= count) break;
    const bool multiple = std::any_of(ranked.begin(), ranked.end(), [&](const LengthScore& r) {
      return s.length % r.length == 0;
    });
    if (!multiple && PeriodStrength(evidence, s) >= kMinStrength) ranked.push_back(s);
  }
  return ranked;
}

}  // namespace recedit
