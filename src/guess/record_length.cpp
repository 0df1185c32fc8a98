#include "record_length.h"

#include <algorithm>
#include <array>
#include <span>

namespace recedit {
namespace {

// Bytes compared for each length, spread over the sample.
constexpr std::size_t kComparedBytes = 65536;
// Pieces the sample is cut into, so that the compared bytes come from all over it.
constexpr std::size_t kPieceBytes = 16384;
// A length needs pieces this many times longer than itself to be judged.
constexpr std::size_t kPieceLengths = 4;
// A divisor of the length with the highest peak is the record length when its own peak reaches
// this share of the highest: values that repeat every few records peak at multiples of a record.
constexpr double kDivisorPeak = 0.3;
// ... and its bytes match those a record on nearly as often: parts of a record alike (two ints
// side by side) match less.
constexpr double kDivisorScore = 0.7;
// The least PeriodStrength that shows records at all.
constexpr double kMinStrength = 0.06;

std::vector<std::span<const std::uint8_t>> PiecesOf(const FileSample& sample) {
  std::vector<std::span<const std::uint8_t>> pieces;
  for (const ByteWindow& w : sample.windows) {
    const std::span<const std::uint8_t> bytes(w.bytes);
    const std::size_t count = std::max<std::size_t>(1, bytes.size() / kPieceBytes);
    const std::size_t step = bytes.size() / count;
    // Each piece runs to the window's end, so that long lengths find their partner bytes.
    for (std::size_t i = 0; i < count; ++i) pieces.push_back(bytes.subspan(i * step));
  }
  return pieces;
}

double MatchShare(const std::vector<std::span<const std::uint8_t>>& pieces, std::uint32_t length,
                  std::size_t take) {
  std::size_t equal = 0;
  std::size_t compared = 0;
  for (const auto& piece : pieces) {
    if (piece.size() <= length) continue;
    const std::size_t n = std::min(take, piece.size() - length);
    const std::uint8_t* p = piece.data();
    for (std::size_t i = 0; i < n; ++i) equal += p[i] == p[i + length];
    compared += n;
  }
  return compared == 0 ? 0 : static_cast<double>(equal) / static_cast<double>(compared);
}

double ChanceOfEqualBytes(const std::vector<std::span<const std::uint8_t>>& pieces,
                          std::size_t take) {
  std::array<std::uint64_t, 256> counts{};
  std::uint64_t total = 0;
  for (const auto& piece : pieces) {
    for (const std::uint8_t b : piece.first(std::min(take, piece.size()))) ++counts[b];
    total += std::min(take, piece.size());
  }
  double chance = 0;
  for (const std::uint64_t c : counts) {
    const double share =
        static_cast<double>(c) / static_cast<double>(std::max<std::uint64_t>(total, 1));
    chance += share * share;
  }
  return chance;
}

}  // namespace

LengthEvidence ScoreRecordLengths(const FileSample& sample, std::uint32_t maxLength) {
  const auto pieces = PiecesOf(sample);
  std::size_t longestPiece = 0;
  for (const auto& piece : pieces) longestPiece = std::max(longestPiece, piece.size());
  const auto longest =
      static_cast<std::uint32_t>(std::min<std::size_t>(maxLength, longestPiece / kPieceLengths));
  const std::size_t take =
      (kComparedBytes + pieces.size() - 1) / std::max<std::size_t>(pieces.size(), 1);
  LengthEvidence evidence;
  evidence.baseline = ChanceOfEqualBytes(pieces, take);
  for (std::uint32_t length = 1; length <= longest; ++length) {
    evidence.scores.push_back({length, MatchShare(pieces, length, take)});
  }
  return evidence;
}

// How far a length's score stands above its neighbours': runs of equal bytes (zeros, spaces)
// score high at every short length, a record length stands out from the lengths beside it.
double Peak(const LengthEvidence& evidence, std::size_t i) {
  const double before = evidence.scores[i - 1].score;
  const double after = i + 1 < evidence.scores.size() ? evidence.scores[i + 1].score : before;
  return evidence.scores[i].score - std::max(before, after);
}

double PeriodStrength(const LengthEvidence& evidence, const LengthScore& score) {
  if (evidence.baseline >= 1) return 0;
  return (score.score - evidence.baseline) / (1 - evidence.baseline);
}

std::vector<LengthScore> RankRecordLengths(const LengthEvidence& evidence, std::size_t count) {
  std::vector<LengthScore> ranked;
  if (evidence.scores.size() < 2 || count == 0) return ranked;
  std::size_t highest = 1;
  for (std::size_t i = 2; i < evidence.scores.size(); ++i) {
    if (Peak(evidence, i) > Peak(evidence, highest)) highest = i;
  }
  const std::uint32_t length = evidence.scores[highest].length;
  for (std::size_t i = 1; i <= highest; ++i) {
    const double share = (evidence.scores[i].score - evidence.baseline) /
                         (evidence.scores[highest].score - evidence.baseline);
    if (length % evidence.scores[i].length == 0 &&
        Peak(evidence, i) >= kDivisorPeak * Peak(evidence, highest) && share >= kDivisorScore) {
      ranked.push_back(evidence.scores[i]);
      break;
    }
  }
  if (ranked.empty() || PeriodStrength(evidence, ranked.front()) < kMinStrength) return {};
  std::vector<std::size_t> rest;
  for (std::size_t i = 1; i < evidence.scores.size(); ++i) {
    if (Peak(evidence, i) > 0) rest.push_back(i);
  }
  std::stable_sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
    return Peak(evidence, a) > Peak(evidence, b);
  });
  for (const std::size_t i : rest) {
    if (ranked.size() >= count) break;
    const LengthScore& s = evidence.scores[i];
    const bool multiple = std::any_of(ranked.begin(), ranked.end(), [&](const LengthScore& r) {
      return s.length % r.length == 0;
    });
    if (!multiple && PeriodStrength(evidence, s) >= kMinStrength) ranked.push_back(s);
  }
  return ranked;
}

}  // namespace recedit
