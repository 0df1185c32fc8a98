/*
 * Turns a sampled file into a proposed record layout and prints that proposal as layout text. The
 * record length is settled first, because both the header search and the cutting of records depend
 * on it; the fields are then guessed from the records cut with both. Candidates and strengths are
 * filled in step, with the chosen length at the front, and the printing relies on that pairing. An
 * empty result means that no length stood out or that fewer than two whole records could be cut.
 */
#include "layout_guess.h"

#include <algorithm>
#include <cmath>

#include "exception.h"
#include "field_guess.h"
#include "field_letters.h"
#include "formatted_codec.h"
#include "sampled_records.h"

namespace recedit {
namespace {

// Records whose fields are looked at: enough for rare values, few enough to stay quick.
constexpr std::size_t kFieldRecords = 4096;

// Works from the right, so a comma put in never shifts the places still to come: 1234567 gets one
// at 4, then one at 1, giving 1,234,567.
std::string Thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The clamp matters because a length scoring below the baseline has a negative strength, which
// shows as 0%.
std::string Percent(double share) {
  return std::to_string(static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 100))) + "%";
}

std::string Ordinal(std::size_t i) {
  static const char* const kWords[] = {"first", "second", "third", "fourth", "fifth"};
  return i < std::size(kWords) ? kWords[i] : "candidate " + std::to_string(i + 1);
}

// The candidates when the user gave the length: that one, however it scores.
std::vector<LengthScore> GivenLength(const FileSample& sample, std::uint32_t length,
                                     double& baseline) {
  const LengthEvidence evidence = ScoreRecordLengths(sample, length);
  baseline = evidence.baseline;
  for (const LengthScore& s : evidence.scores) {
    if (s.length == length) return {s};
  }
  // The sample was too small to score this length; a score equal to the baseline gives it strength
  // 0 instead of failing the request.
  return {{length, evidence.baseline}};
}

}  // namespace

RecordLayoutSpec LayoutGuess::Layout() const {
  RecordLayoutSpec layout{header.bytes, {}};
  for (const GuessedField& g : fields) layout.fields.push_back(g.field);
  return layout;
}

std::optional<LayoutGuess> GuessLayout(const FileSample& sample, const GuessRequest& request) {
  if (request.length && *request.length == 0) throw Exception("a record has at least 1 byte");
  // A header as long as the file is refused too, which also keeps the subtraction that counts the
  // file's records from wrapping.
  if (request.header && *request.header >= sample.fileSize) {
    throw Exception("the header of " + Thousands(*request.header) + " bytes leaves no records in " +
                    Thousands(sample.fileSize) + " bytes");
  }
  LayoutGuess guess;
  LengthEvidence evidence;
  if (request.length) {
    // Only the baseline of evidence is filled on this path; PeriodStrength reads nothing else from
    // it.
    guess.candidates = GivenLength(sample, *request.length, evidence.baseline);
  } else {
    evidence = ScoreRecordLengths(sample, request.longestRecord);
    // Asking for 0 candidates would give an empty ranking, which the next line would take for a
    // file without records.
    guess.candidates = RankRecordLengths(evidence, std::max<std::size_t>(request.candidates, 1));
    if (guess.candidates.empty()) return std::nullopt;
  }
  for (const LengthScore& s : guess.candidates) {
    guess.strengths.push_back(PeriodStrength(evidence, s));
  }
  const std::uint32_t length = guess.Length();
  guess.header =
      request.header ? HeaderGuess{*request.header, "as given"} : FindHeader(sample, length);
  const SampledRecords records(sample, guess.header.bytes, length, kFieldRecords);
  if (records.Count() < 2) return std::nullopt;
  guess.sampledRecords = records.Count();
  // The division drops an incomplete record at the end of the file.
  guess.fileRecords = (sample.fileSize - guess.header.bytes) / length;
  guess.fields = GuessFields(records);
  return guess;
}

std::string GuessText(const LayoutGuess& guess) {
  const std::uint64_t header = guess.header.bytes;
  const std::uint32_t length = guess.Length();
  std::string text = "# record length " + std::to_string(length) + " (byte columns " +
                     Percent(guess.strengths.front()) + " alike beyond chance; " +
                     Thousands(guess.sampledRecords) + " of " + Thousands(guess.fileRecords) +
                     " records sampled), ";
  text += header == 0 ? "no header\n"
                      : "header " + Thousands(header) + " bytes (" + guess.header.why + ")\n";
  for (std::size_t i = 1; i < guess.candidates.size(); ++i) {
    text += "# " + Ordinal(i) + " candidate: " + std::to_string(guess.candidates[i].length) +
            " (weaker: " + Percent(guess.strengths[i]) + ")\n";
  }
  // Plain digits here, unlike the grouped ones in the comment line above.
  if (header != 0) text += "header " + std::to_string(header) + "\n";
  std::size_t nameWidth = 0;
  std::size_t typeWidth = 0;
  std::vector<std::string> types;
  for (const GuessedField& g : guess.fields) {
    // types stays parallel to guess.fields; a field without letters falls back to x and its
    // length, such as x12.
    types.push_back(FieldLettersOf(g.field).value_or("x" + std::to_string(g.field.length)));
    if (const std::string format = DisplayFormatText(g.field); !format.empty()) {
      types.back() += " " + format;
    }
    nameWidth = std::max(nameWidth, g.field.name.size());
    typeWidth = std::max(typeWidth, types.back().size());
  }
  for (std::size_t i = 0; i < guess.fields.size(); ++i) {
    const GuessedField& g = guess.fields[i];
    // The extra 1 leaves at least one blank after the longest name: with names of 2 and 5
    // characters, the padding is 4 and 1.
    text += g.field.name + std::string(nameWidth + 1 - g.field.name.size(), ' ') + types[i];
    if (!g.why.empty()) text += std::string(typeWidth + 1 - types[i].size(), ' ') + "# " + g.why;
    text += "\n";
  }
  return text;
}

}  // namespace recedit
