// Table › Guess layout on a file opened without a layout: the layout chosen applies as Load
// layout applies one, and the file saves back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "layout_file.h"
#include "one_row_cache.h"
#include "record_bytes.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

// Bases are built left to right, so OneRowCache is constructed before RecordFileTest.
class GuessLayoutTest : private OneRowCache, public RecordFileTest {
 protected:
  // A 16-byte header, 10,000 records of a name (s12), an id counting up (u4) and a price (f8),
  // then 3 bytes of a partial record.
  std::string WriteItems() {
    FileBytes bytes;
    // Nine characters of text and seven control bytes make the 16-byte header.
    bytes.Text("ITEMS v2 \x01\x02\x03\x04\x05\x06\x07");
    static const char* const names[] = {"bolt", "nut", "washer", "hinge", "spring", "gear"};
    // The fixed seed gives the same names on each run.
    std::mt19937 random(35);
    for (std::uint32_t i = 0; i < 10000; ++i) {
      const std::string name = std::string(names[random() % 6]) + " " + std::to_string(i % 89);
      written.push_back(name);
      // The longest name, such as "washer 88", has 9 characters, so the padding count stays
      // positive; a name over 12 would wrap it round.
      bytes.Text(name).Zeros(12 - name.size()).U(7000 + i, 4);
      // Prices run from 0.5 to 125.25 in quarters, which a double holds exactly.
      const double price = (i % 500) / 4.0 + 0.5;
      std::uint64_t bits = 0;
      std::memcpy(&bits, &price, 8);
      bytes.U(bits, 8);
    }
    bytes.Text("\x01\x02\x03");
    WriteFile(Path("items.bin"), bytes.data);
    return bytes.data;
  }
  std::vector<std::string> written;  // the names of the records
};

TEST_F(GuessLayoutTest, TheChosenLayoutReadsTheRecordsAndSavesBackEveryByte) {
  const std::string bytes = WriteItems();
  platform.answers = {Answer::No, Answer::No, Answer::No, Answer::No};
  Open(Path("items.bin"));
  platform.answers.clear();
  platform.messages.clear();

  platform.guessAnswers = {0};
  form->guesses.GuessChosen();
  ASSERT_EQ(platform.guessesShown.size(), 1u);
  // best refers into guessesShown and is used until the end of the test, so that entry must stay
  // in place.
  const GuessChoice& best = platform.guessesShown[0].front();
  EXPECT_EQ(best.summary.substr(0, best.summary.find(" (")), "24 bytes a record, header 16");
  ASSERT_GE(best.preview.size(), 2u);
  EXPECT_EQ(best.preview[1][0], written[1]);

  EXPECT_EQ(DataRows(), 10000);
  EXPECT_EQ(Row(1), (std::vector<std::string>{written[0], "7000", "0.5"}));
  // Index 9999 gives id 7000 + 9999 = 16999 and price 499 / 4 + 0.5 = 125.25.
  EXPECT_EQ(Row(10000), (std::vector<std::string>{written[9999], "16999", "125.25"}));
  EXPECT_EQ(form->document.Fields()[1].name, "id_12");

  Save(Path("copy.bin"));
  // Equality covers the header and the 3 bytes of the partial record as well as the whole records.
  EXPECT_EQ(ReadFile(Path("copy.bin")), bytes);
  platform.fileDialogAnswers = {Path("items.layout")};
  form->layouts.SaveChosen();
  const RecordLayoutSpec saved = ParseLayoutText(ReadFile(Path("items.layout")), "items.layout");
  EXPECT_EQ(saved.headerBytes, 16u);
  EXPECT_EQ(saved, best.layout);
}

TEST_F(GuessLayoutTest, CancellingLeavesTheTableAndRandomBytesAreNoRecords) {
  WriteItems();
  platform.answers = {Answer::No, Answer::No, Answer::No, Answer::No};
  Open(Path("items.bin"));
  platform.answers.clear();
  platform.messages.clear();
  const int rows = DataRows();
  // An empty answer cancels the dialog.
  platform.guessAnswers = {std::nullopt};
  form->guesses.GuessChosen();
  EXPECT_EQ(DataRows(), rows);

  std::string noise(100000, '\0');
  std::uint32_t state = 7;
  // The unsigned 32-bit state may wrap. The low bits of such a generator repeat after short
  // periods, so the top byte is used.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  WriteFile(Path("noise.bin"), noise);
  platform.answers = {Answer::No, Answer::No, Answer::No, Answer::No};
  Open(Path("noise.bin"));
  platform.answers.clear();
  platform.messages.clear();
  form->guesses.GuessChosen();
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{Path("noise.bin") + ": no record structure found"});
  // The one entry is from the cancelled dialog, so the noise brought up none.
  EXPECT_TRUE(platform.guessesShown.size() == 1u);
}

}  // namespace
}  // namespace recedit::testing
