// Commands on tables opened from files larger than the row cache give what the same texts typed
// give: the saved bytes are the judge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "column_conversion.h"
#include "file_records.h"
#include "grid_selection.h"
#include "record_file_support.h"
#include "row_encoding.h"

namespace recedit::testing {
namespace {

using namespace std::string_literals;
using Text = std::function<std::string(int col, int row)>;

class OpenedStoreTest : public RecordFileTest {
 protected:
  // A fresh window whose files carry their field table, so that an open takes the fields.
  void StartFresh() {
    Start({});
    form->settings.format.hasFieldTable = true;
  }
  // A fresh window whose table holds text(c, r) in fields x rows, saved as name.
  void Typed(const std::vector<FieldDesc>& fields, int rows, const Text& text) {
    StartFresh();
    SetLayout(fields, rows);
    FillCells(form->document, static_cast<int>(fields.size()), rows, text);
    MarkSaved(form->document);
  }
  void MakeFile(const std::string& name, const std::vector<FieldDesc>& fields, int rows,
                const Text& text) {
    Typed(fields, rows, text);
    Save(Path(name));
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  }
  void OpenFresh(const std::string& name) {
    StartFresh();
    Open(Path(name));
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  }
  void SortColumns(int left, int right, SortDirection direction) {
    SelectWholeColumns(form->grid, left, right);
    form->dataView.SortBySelectedColumns(direction);
  }
};

std::string RandomWord(std::mt19937& rng) {
  std::string word(1 + rng() % 7, 'a');
  for (char& c : word) c = static_cast<char>('a' + rng() % 26);
  return word;
}

// A string key sorted in a file of 300 records: every key read before the sort ends keeps its
// text, however many rows were read after it.
TEST_F(OpenedStoreTest, SortingAnOpenedFileByAStringSavesWhatTheTypedTableSaves) {
  std::mt19937 rng(29);
  std::vector<std::string> words(300);
  for (std::string& w : words) w = RandomWord(rng);
  const Text text = [&](int c, int r) {
    return c == 1 ? words[static_cast<std::size_t>(r - 1)] : std::to_string(r);
  };
  const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz}, {4, FieldType::Unsigned}};
  MakeFile("words.bin", fields, 300, text);
  for (const SortDirection direction : {SortDirection::Ascending, SortDirection::Descending}) {
    const std::string suffix = direction == SortDirection::Ascending ? "up.bin" : "down.bin";
    Typed(fields, 300, text);
    SortColumns(1, 1, direction);
    Save(Path("typed-" + suffix));
    OpenFresh("words.bin");
    SortColumns(1, 1, direction);
    Save(Path("opened-" + suffix));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(Path("opened-" + suffix)), ReadFile(Path("typed-" + suffix)));
  }
  std::vector<std::string> sorted = words;
  std::stable_sort(sorted.begin(), sorted.end(), std::greater<>());
  for (int r = 1; r <= 300; ++r) {
    ASSERT_EQ(form->document.Cell(1, r), sorted[static_cast<std::size_t>(r - 1)]) << r;
  }
}

// A column widened to 100 hex bytes decodes into the room its row took at the first read: the
// texts of the row's other columns stay where they are.
TEST_F(OpenedStoreTest, AColumnConvertedToWideHexLeavesTheOtherTextsOfItsRowInPlace) {
  const Text text = [](int c, int r) { return std::to_string(c * 100000 + r); };
  MakeFile("numbers.bin", {{4, FieldType::Unsigned}, {4, FieldType::Unsigned}}, 40, text);
  OpenFresh("numbers.bin");
  ASSERT_FALSE(ConvertColumns(form->document, 1, 1, FieldType::Hex, 100, nullptr));
  for (int r = 1; r <= 40; ++r) {
    const std::string_view second = form->document.Cell(2, r);
    const std::string_view first = form->document.Cell(1, r);
    ASSERT_EQ(first.size(), 200u);
    ASSERT_EQ(second, text(2, r)) << r;
  }
  Save(Path("wide.bin"));
  Typed({{4, FieldType::Unsigned}, {4, FieldType::Unsigned}}, 40, text);
  ASSERT_FALSE(ConvertColumns(form->document, 1, 1, FieldType::Hex, 100, nullptr));
  Save(Path("typed.bin"));
  EXPECT_EQ(ReadFile(Path("wide.bin")), ReadFile(Path("typed.bin")));
}

// Re-reading a cell keeps its row cached: reading one other row does not take it away.
TEST_F(OpenedStoreTest, ACellReadAgainSurvivesTheReadOfAnotherRow) {
  const Text text = [](int, int r) { return std::to_string(r) + ".5"; };
  MakeFile("floats.bin", {{8, FieldType::Float}}, 40, text);
  OpenFresh("floats.bin");
  for (int r = 1; r <= 16; ++r) ASSERT_EQ(form->document.Cell(1, r), text(1, r));
  const std::string_view first = form->document.Cell(1, 1);
  ASSERT_EQ(form->document.Cell(1, 17), "17.5");
  EXPECT_EQ(first, "1.5");
}

// A string field holding bytes after its zero: the record bytes pane shows, the comparison
// compares and the save writes the bytes the file holds.
TEST_F(OpenedStoreTest, BytesAfterAZeroAreThePanesTheComparisonsAndTheSaves) {
  MakeFile("zero.bin", {{5, FieldType::Asciiz}, {2, FieldType::Unsigned}}, 3,
           [](int c, int r) { return c == 1 ? "ab\0cd"s : std::to_string(r); });
  OpenFresh("zero.bin");
  const EncodedRow pane = EncodeRow(form->document, 2);
  EXPECT_EQ(pane.bytes, (std::vector<std::uint8_t>{0x61, 0x62, 0x00, 0x63, 0x64, 2, 0}));
  EXPECT_TRUE(form->compare.CompareWithFile(Path("zero.bin"), {}));
  ASSERT_TRUE(form->compare.comparison);
  EXPECT_TRUE(form->compare.comparison->Empty());
  form->compare.StopComparing();
  Save(Path("again.bin"));
  EXPECT_EQ(ReadFile(Path("again.bin")), ReadFile(Path("zero.bin")));
}

// Three files opened one after another, with a worker thread reading the first: the third's
// commands see only its own records, and its save writes them.
TEST_F(OpenedStoreTest, TheThirdFileOpenedShowsAndSavesItsOwnRecords) {
  const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz}, {4, FieldType::Unsigned}};
  const auto from = [](int base) -> Text {
    return [base](int c, int r) {
      return c == 1 ? "r" + std::to_string(r) : std::to_string(base + 5000 - r);
    };
  };
  MakeFile("a.bin", fields, 5000, from(1001));
  MakeFile("b.bin", fields, 5000, from(50001));
  MakeFile("c.bin", fields, 5000, from(100001));
  const auto commands = [&](const std::string& saveAs) {
    SearchRequest request;
    request.text = "1001";
    request.options.wholeCell = true;
    form->search.ReplaceAllMatches(request, "7");
    const auto report = form->dataView.ReportOnColumn(2);
    SortColumns(2, 2, SortDirection::Ascending);
    Save(Path(saveAs));
    return report;
  };
  Typed(fields, 5000, from(100001));
  const auto typed = commands("typed.bin");
  ASSERT_TRUE(typed);

  StartFresh();
  Open(Path("a.bin"));
  ASSERT_TRUE(form->dataView.ReportOnColumn(2));
  Open(Path("b.bin"));
  Open(Path("c.bin"));
  platform.messages.clear();
  const auto opened = commands("opened.bin");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->figures.min, "100001");
  EXPECT_EQ(opened->figures.max, typed->figures.max);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Replaced 0 cells."s});
  EXPECT_EQ(ReadFile(Path("opened.bin")), ReadFile(Path("typed.bin")));
}

// A file cut short while open: a command that meets a record it can no longer read stops, changes
// nothing, and says why once.
TEST_F(OpenedStoreTest, ACommandMeetingAnUnreadableRecordStopsAndSaysWhyOnce) {
  const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz}, {4, FieldType::Unsigned}};
  MakeFile("cut.bin", fields, 5000, [](int c, int r) {
    return c == 1 ? "r" + std::to_string(r) : std::to_string(10000 - r);
  });
  std::filesystem::copy_file(Path("cut.bin"), Path("whole.bin"));
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"compare", [&] { (void)form->compare.CompareWithFile(Path("whole.bin"), {}); }},
      {"compare by key", [&] { (void)form->compare.CompareWithFile(Path("whole.bin"), {0}); }},
      {"statistics", [&] { EXPECT_FALSE(form->dataView.ReportOnColumn(2)); }},
      {"sort", [&] { SortColumns(2, 2, SortDirection::Ascending); }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    std::filesystem::copy_file(Path("whole.bin"), Path("cut.bin"),
                               std::filesystem::copy_options::overwrite_existing);
    platform.messages.clear();
    OpenFresh("cut.bin");
    ASSERT_EQ(::truncate(Path("cut.bin").c_str(), 1000), 0);
    command();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Error");
    EXPECT_EQ(platform.messages[0].text, ChangedOnDiskText(Path("cut.bin")));
    EXPECT_FALSE(form->document.Modified());
    EXPECT_FALSE(form->document.CanUndo());
    EXPECT_FALSE(form->compare.comparison);
  }
}

}  // namespace
}  // namespace recedit::testing
