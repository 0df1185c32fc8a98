/*
 * Builds the choices of the Guess layout dialog from a file sample. A first guess gives the best
 * layout and the competing record lengths, and a further guess is made for each of those. A guess
 * becomes a choice with its text, summary, column titles and a decoded preview.
 */
#include "guess_proposal.h"

#include <cmath>

#include "field_letters.h"
#include "layout_guess.h"
#include "record_layout.h"

namespace recedit {
namespace {

// The first records of the sample's start, each field as its cell shows it.
std::vector<std::vector<std::string>> PreviewOf(const FileSample& sample,
                                                const RecordLayoutSpec& spec) {
  const RecordLayout layout = LayoutOf(spec.fields);
  // One buffer serves all fields: emplace_back copies the decoded text into the row before the
  // next Decode can overwrite it.
  std::vector<char> scratch(DecodeScratchSize(layout));
  std::vector<std::vector<std::string>> rows;
  // Only whole records are shown: with a 64-byte header, 56-byte records and 200 bytes of start,
  // rows begin at 64 and 120, and 176 + 56 = 232 ends the loop.
  for (std::uint64_t at = spec.headerBytes;
       rows.size() < kPreviewRecords && at + layout.recordSize <= sample.start.size();
       at += layout.recordSize) {
    std::vector<std::string>& row = rows.emplace_back();
    for (const RecordLayout::Field& f : layout.fields) {
      row.emplace_back(f.Decode(sample.start.data() + at + f.offset, scratch.data()));
    }
  }
  return rows;
}

GuessChoice ChoiceOf(const FileSample& sample, const LayoutGuess& guess) {
  GuessChoice choice;
  choice.layout = guess.Layout();
  choice.text = GuessText(guess);
  choice.summary = std::to_string(guess.Length()) + " bytes a record, " +
                   (guess.header.bytes == 0 ? std::string("no header")
                                            : "header " + std::to_string(guess.header.bytes)) +
                   " (" + std::to_string(std::lround(guess.strengths.front() * 100)) + "% alike)";
  for (const FieldDesc& f : choice.layout.fields) {
    choice.titles.push_back(f.name + " " + FieldLettersOf(f).value_or(""));
  }
  choice.preview = PreviewOf(sample, choice.layout);
  return choice;
}

}  // namespace

std::vector<GuessChoice> ProposeLayouts(const FileSample& sample) {
  GuessRequest request;
  request.candidates = kGuessChoices;
  const std::optional<LayoutGuess> best = GuessLayout(sample, request);
  std::vector<GuessChoice> choices;
  if (!best) return choices;
  choices.push_back(ChoiceOf(sample, *best));
  // Starts at 1 because the best guess is already listed; a length that yields no guess is left
  // out.
  for (std::size_t i = 1; i < best->candidates.size(); ++i) {
    GuessRequest other;
    other.length = best->candidates[i].length;
    if (const std::optional<LayoutGuess> guess = GuessLayout(sample, other)) {
      choices.push_back(ChoiceOf(sample, *guess));
    }
  }
  return choices;
}

}  // namespace recedit
