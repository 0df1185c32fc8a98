// Layouts guessed for files of 200 random C structs, laid out by gcc and written by a C program:
// the shares of right guesses the guess promises.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "file_sample.h"
#include "layout_guess.h"
#include "struct_corpus.h"
#include "temp_dir.h"

namespace recedit {
namespace {

using testing::CorpusField;
using testing::CorpusFile;

// Each file weighs half a percent in the file shares, so a limit of 0.95 leaves room for ten wrong
// record lengths.
constexpr std::size_t kStructs = 200;
// Seeds two separate engines, one for the structs and one for the record counts and headers, so a
// change here replaces both.
constexpr std::uint32_t kSeed = 35;

// The counts nest: a header, place or kind can only score in a file whose record length was
// guessed right.
struct Tally {
  std::size_t files = 0, lengths = 0, headers = 0;
  std::size_t fields = 0, placed = 0, kinded = 0, typedFields = 0;
};

// With no guess or a wrong length, the file's fields still enter the totals, so each of them
// counts as missed.
void Score(const CorpusFile& file, const std::optional<LayoutGuess>& guess, Tally& tally) {
  ++tally.files;
  const bool length = guess && guess->Length() == file.recordSize;
  tally.lengths += length;
  tally.headers += length && guess->header.bytes == file.header;
  for (const CorpusField& f : file.fields) {
    ++tally.fields;
    // Constant members count towards the offset and size share but not towards the kind share.
    const bool counted = f.kind != GuessedKind::Constant;
    tally.typedFields += counted;
    if (!length) continue;
    for (const GuessedField& g : guess->fields) {
      if (g.offset != f.offset) continue;
      tally.placed += g.field.length == f.size;
      // Asks only for the right offset: a guess of the wrong size can still score for its kind.
      tally.kinded += counted && g.kind == f.kind;
    }
  }
}

double Share(std::size_t part, std::size_t whole) {
  // An empty whole gives 0, which fails the limits below instead of dividing by zero.
  return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

TEST(GuessCorpus, FindsTheRecordsHeadersAndFieldsOfGeneratedStructs) {
  const testing::TempDir dir("guess-corpus");
  const std::string source = (dir.path / "writer.c").string();
  const std::string writer = (dir.path / "writer").string();
  std::ofstream(source) << testing::CorpusWriterSource(kStructs, kSeed);
  ASSERT_EQ(std::system(("gcc -O1 -w -o '" + writer + "' '" + source + "'").c_str()), 0);

  std::mt19937 rng(kSeed);
  Tally tally;
  for (std::size_t k = 0; k < kStructs; ++k) {
    // From 1,000 to 50,000 records.
    const std::uint64_t records = 1000 + rng() % 49001;
    // Even structs have no header and draw no number for it; odd ones get 1 to 1,024 bytes.
    const std::uint64_t header = k % 2 == 0 ? 0 : 1 + rng() % 1024;
    const std::string path = (dir.path / ("s" + std::to_string(k) + ".bin")).string();
    const CorpusFile file = testing::WriteCorpusFile(writer, k, path, records, header);
    const std::optional<LayoutGuess> guess = GuessLayout(SampleOfFile(path), GuessRequest{});
    Score(file, guess, tally);
    if (!guess || guess->Length() != file.recordSize || guess->header.bytes != header) {
      std::printf(
          "struct %zu: %llu bytes, header %llu; guessed %s\n", k,
          static_cast<unsigned long long>(file.recordSize), static_cast<unsigned long long>(header),
          guess ? GuessText(*guess).substr(0, GuessText(*guess).find('\n')).c_str() : "nothing");
    }
    // Keeps one data file on disk at a time.
    std::filesystem::remove(path);
  }
  const double lengths = Share(tally.lengths, tally.files);
  const double headers = Share(tally.headers, tally.files);
  const double placed = Share(tally.placed, tally.fields);
  const double kinded = Share(tally.kinded, tally.typedFields);
  std::printf(
      "record length %.1f%%, header %.1f%%, offset and size %.1f%%, kind %.1f%% "
      "(%zu files, %zu fields)\n",
      100 * lengths, 100 * headers, 100 * placed, 100 * kinded, tally.files, tally.fields);
  EXPECT_GE(lengths, 0.95);
  EXPECT_GE(headers, 0.90);
  EXPECT_GE(placed, 0.80);
  EXPECT_GE(kinded, 0.70);
}

}  // namespace
}  // namespace recedit
