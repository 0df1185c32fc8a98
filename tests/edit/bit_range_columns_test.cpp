// Bit-range columns of a table opened from a file of thousands of records (with a row cache of
// one row): each command shows and writes the ranges' bits, keeps the unit's other bits in the
// saved bytes, and refuses what would part the columns of one storage unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cell_rules.h"
#include "clipboard_exchange.h"
#include "column_conversion.h"
#include "column_report.h"
#include "exception.h"
#include "find_replace.h"
#include "layout_file.h"
#include "opened_table.h"
#include "row_column_commands.h"
#include "sort_records.h"
#include "table_shape.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 3000;
// 4 bytes of id, 2 of flags and 6 of name, as Fields() lays them out; the tests cut saved files
// into records by this size.
constexpr std::size_t kRecordSize = 12;
// Column numbers start at 1, so Fields() and ModelRow() are indexed with the number minus 1.
// kMode, kDirty and kLevel are neighbours that share the two bytes of flags.
enum Column { kId = 1, kMode, kDirty, kLevel, kName };

// Ranges are counted from the lowest bit: mode is bits 0-2, dirty bit 3, level bits 8-15. The
// unnamed :4 skips bits 4-7, which get no column but must survive each save.
const std::vector<FieldDesc>& Fields() {
  static const std::vector<FieldDesc> fields =
      ParseLayoutText(
          "id    u4\n"
          "flags u2 bits mode:3 enum off=0 on=1 auto=2 dirty:1 :4 level:8\n"
          "name  s6\n",
          "t.layout")
          .fields;
  return fields;
}

// Every record's flags, bits 4-7 (which no column shows) included.
std::vector<std::uint16_t> MakeFlags() {
  std::mt19937 rng(34);
  std::vector<std::uint16_t> flags(kRecords);
  // Keeps the low 16 bits of each draw, so mode can be any of 0 to 7, including the values 3 to 7
  // that have no label.
  for (auto& f : flags) f = static_cast<std::uint16_t>(rng());
  return flags;
}

// Indexed from 0 while table rows start at 1: row r has Flags()[r - 1]. The same goes for
// ModelRow() and the index passed by ExpectColumn().
const std::vector<std::uint16_t>& Flags() {
  static const std::vector<std::uint16_t> flags = MakeFlags();
  return flags;
}

std::string Record(std::uint32_t id, std::uint16_t flags) {
  char name[8];
  // The remainder keeps the number at four digits, so the name is five characters and, with its
  // terminator, fits the buffer; one zero byte then fills the field of six.
  std::snprintf(name, sizeof name, "n%04u", id % 10000);
  FileBytes bytes;
  bytes.U(id, 4).U16(flags).Text(name).Zeros(6 - std::string_view(name).size());
  return bytes.data;
}

// A mode without a label shows as its number: flags 0x070A have low bits 010, so "auto", while low
// bits 111 show as "7".
std::string ModeText(std::uint16_t flags) {
  const char* const labels[] = {"off", "on", "auto"};
  const unsigned mode = flags & 7u;
  return mode < 3 ? labels[mode] : std::to_string(mode);
}

// The texts the five columns should show, worked out from the flags with plain shifts instead of
// the code under test. The name is taken from offset 6, after id and flags, without its closing
// zero.
std::vector<std::string> ModelRow(int index) {
  const std::uint16_t f = Flags()[static_cast<std::size_t>(index)];
  const std::string record = Record(static_cast<std::uint32_t>(index + 1), f);
  return {std::to_string(index + 1), ModeText(f), std::to_string(f >> 3 & 1),
          std::to_string(f >> 8), record.substr(6, 5)};
}

class BitRangeColumns : public OneRowCache, public ::testing::Test {
 protected:
  void SetUp() override {
    // The bytes stay in file as the reference that saved output is compared with, before edits and
    // after undo.
    for (int i = 0; i < kRecords; ++i) {
      file += Record(static_cast<std::uint32_t>(i + 1), Flags()[static_cast<std::size_t>(i)]);
    }
    WriteFile(Path("records.bin"), file);
    OpenRecordFile(document, Path("records.bin"), Fields());
  }
  [[nodiscard]] std::string Path(const std::string& name) const {
    return (dir_.path / name).string();
  }
  // Writes to a file of its own, so that records.bin, from which the document was opened, is not
  // overwritten while in use.
  std::string Saved() {
    WriteRecordFile(Path("saved.bin"), HeaderItems{}, document);
    return ReadFile(Path("saved.bin"));
  }
  // The file with record index's flags made flags.
  [[nodiscard]] std::string FileWithFlags(int index, std::uint16_t flags) const {
    // Rebuilds one whole record on a copy of the original bytes. Comparing the result with Saved()
    // therefore also proves that no other record changed.
    std::string bytes = file;
    bytes.replace(static_cast<std::size_t>(index) * kRecordSize, kRecordSize,
                  Record(static_cast<std::uint32_t>(index + 1), flags));
    return bytes;
  }
  // Counts mismatches and reports them once, so a broken column gives one failure and not
  // thousands. want gets the zero-based record index.
  void ExpectColumn(int col, const std::function<std::string(int)>& want) const {
    int wrong = 0;
    for (int r = 1; r <= kRecords; ++r) wrong += document.Cell(col, r) != want(r - 1);
    EXPECT_EQ(wrong, 0) << "cells of column " << col << " other than expected";
  }

  TempDir dir_{"recedit-bits"};
  std::string file;
  Document document;
};

TEST_F(BitRangeColumns, ShowTheirBitsAndSaveTheFileAsItWas) {
  for (int c = kId; c <= kName; ++c) {
    ExpectColumn(c, [&](int i) { return ModelRow(i)[static_cast<std::size_t>(c - 1)]; });
  }
  EXPECT_EQ(Saved(), file);
}

// Writing every range of a unit keeps the bits none of them shows.
TEST_F(BitRangeColumns, EditingEachRangeChangesOnlyItsBits) {
  const int row = 2500;
  {
    Change edit(document, "edit");
    // The typed number 2 is turned into the text the column shows, which is why the cell reads
    // "auto" below.
    edit.SetCell(kMode, row, FinishedCellText(document.Fields()[kMode - 1], "2"));
    edit.SetCell(kDirty, row, "1");
    edit.SetCell(kLevel, row, "7");
    edit.Commit({kMode, row, kLevel, row});
  }
  EXPECT_EQ(document.Cell(kMode, row), "auto");
  const std::uint16_t was = Flags()[row - 1];
  // 0x070A is level 7 in the high byte, dirty as 8 and mode 2; the mask keeps the hidden bits.
  // Flags of 0xABCD would become 0x07CA.
  EXPECT_EQ(Saved(), FileWithFlags(row - 1, static_cast<std::uint16_t>((was & 0x00F0) | 0x070A)));
  // The three cells were written in one Change, so a single undo restores them together.
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(Saved(), file);
}

// The saved file, opened again, shows the edited range and its unit's other ranges, each read
// from the one unit of every record.
TEST_F(BitRangeColumns, AnEditedRangeReadsBackBesideTheOthersOfItsUnitAfterASave) {
  const int row = 1200;
  {
    Change edit(document, "edit");
    edit.SetCell(kLevel, row, "200");
    edit.Commit({kLevel, row, kLevel, row});
  }
  const std::uint16_t was = Flags()[row - 1];
  // 200 << 8 is 0xC800, and the mask keeps the whole low byte: mode, dirty and the hidden bits.
  EXPECT_EQ(Saved(), FileWithFlags(row - 1, static_cast<std::uint16_t>((was & 0x00FF) | 200 << 8)));
  Document reopened;
  // Reads the file that the Saved() call above wrote, so that call has to come first.
  OpenRecordFile(reopened, Path("saved.bin"), Fields());
  int wrong = 0;
  for (int r = 1; r <= kRecords; ++r) {
    const std::vector<std::string> want = ModelRow(r - 1);
    wrong += reopened.Cell(kMode, r) != want[kMode - 1];
    wrong += reopened.Cell(kDirty, r) != want[kDirty - 1];
    wrong += reopened.Cell(kLevel, r) != (r == row ? "200" : want[kLevel - 1]);
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(BitRangeColumns, ReplaceAndPasteWriteOnlyTheirBits) {
  const CellMatcher matcher("on", {false, true, false});
  const CellReplacer replacer(matcher, "auto");
  // A count above zero makes sure the pattern really matched; otherwise the byte comparison could
  // pass without any replacement.
  EXPECT_GT(ReplaceAll(document, replacer, {kMode, kMode}).replaced, 0u);
  ASSERT_TRUE(PasteText(
      document, {kMode, 10}, [] { return std::string("off\t0\t255\n"); },
      [](const std::string&, QuestionButtons) { return Answer::Yes; }));
  std::string want = file;
  for (int i = 0; i < kRecords; ++i) {
    std::uint16_t f = Flags()[static_cast<std::size_t>(i)];
    // The model repeats the two commands in their order: mode 1 ("on") becomes 2 ("auto"), then
    // row 10, index 9, takes the pasted off, 0 and 255. The paste comes last, so it wins whatever
    // the replacement did to that row.
    if ((f & 7) == 1) f = static_cast<std::uint16_t>((f & ~7) | 2);
    if (i == 9) f = static_cast<std::uint16_t>((f & 0x00F0) | 0xFF00);
    want.replace(static_cast<std::size_t>(i) * kRecordSize, kRecordSize,
                 Record(static_cast<std::uint32_t>(i + 1), f));
  }
  EXPECT_EQ(Saved(), want);
}

// Every range of the unit replaced at once: the bits no column shows are still the file's.
TEST_F(BitRangeColumns, ReplaceAllOverTheWholeUnitKeepsItsHiddenBits) {
  const CellMatcher matcher(".+",
                            {.wholeCell = true, .regularExpression = true, .rawValues = true});
  const CellReplacer replacer(matcher, "1");
  // Three ranges in each of 3000 records make 9000 replacements, so no cell was passed over.
  EXPECT_EQ(ReplaceAll(document, replacer, {kMode, kLevel}).replaced, 3u * kRecords);
  std::string want = file;
  for (int i = 0; i < kRecords; ++i) {
    // 0x0109 is level 1, dirty 1 (bit 3, worth 8) and mode 1 put together, over the record's own
    // hidden bits.
    const auto f =
        static_cast<std::uint16_t>((Flags()[static_cast<std::size_t>(i)] & 0x00F0) | 0x0109);
    want.replace(static_cast<std::size_t>(i) * kRecordSize, kRecordSize,
                 Record(static_cast<std::uint32_t>(i + 1), f));
  }
  EXPECT_EQ(Saved(), want);
}

// Sort orders by the range's number; statistics and find read its values.
TEST_F(BitRangeColumns, SortStatisticsAndFindGoByTheRangesValues) {
  const ColumnReport report = ReportColumn(document, kLevel);
  // The sum cannot overflow: 3000 levels of at most 255 come to 765000. low starts at the highest
  // level so that the first value replaces or equals it.
  unsigned low = 255, high = 0, sum = 0;
  for (const std::uint16_t f : Flags()) {
    const unsigned level = f >> 8u;
    low = std::min(low, level);
    high = std::max(high, level);
    sum += level;
  }
  EXPECT_EQ(report.figures.min, std::to_string(low));
  EXPECT_EQ(report.figures.max, std::to_string(high));
  EXPECT_EQ(report.figures.sum, std::to_string(sum));
  const CellMatcher autoMode("auto", {false, true, false});
  const auto found =
      FindCell(document, autoMode, {kMode, 1}, SearchDirection::Forward, {kMode, kMode});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(document.Cell(kMode, found->cell.row), "auto");

  ASSERT_TRUE(SortRecords(document, {kLevel}, SortDirection::Ascending));
  std::vector<int> order(kRecords);
  for (int i = 0; i < kRecords; ++i) order[static_cast<std::size_t>(i)] = i;
  // The stable sort requires SortRecords to leave equal keys in file order: flags 0x0701 and
  // 0x07FF both have level 7 and must stay as they were.
  std::stable_sort(order.begin(), order.end(), [](int a, int b) {
    return Flags()[static_cast<std::size_t>(a)] >> 8 < Flags()[static_cast<std::size_t>(b)] >> 8;
  });
  std::string want;
  // Whole 12-byte records are moved, so the check also catches an id, name or hidden bits left
  // behind by the sort.
  for (const int i : order)
    want += file.substr(static_cast<std::size_t>(i) * kRecordSize, kRecordSize);
  EXPECT_EQ(Saved(), want);
}

// Columns of one unit may be moved among themselves, and deleted or moved all together.
TEST_F(BitRangeColumns, MovedWithinTheUnitOrDeletedTogetherTheySaveTheRestAsItWas) {
  // The columns now run level, mode, dirty. Their order is only how they are shown: each range
  // keeps its bits in the unit, so the saved bytes do not change.
  MoveColumn(document, kLevel, kMode);
  ExpectColumn(kMode, [](int i) { return ModelRow(i)[kLevel - 1]; });
  ExpectColumn(kLevel, [](int i) { return ModelRow(i)[kDirty - 1]; });
  EXPECT_EQ(Saved(), file);
  MoveColumn(document, kId, kName);
  std::string moved;
  for (int i = 0; i < kRecords; ++i) {
    const std::string record = file.substr(static_cast<std::size_t>(i) * kRecordSize, kRecordSize);
    // With id last, a record is flags and name (from offset 4) followed by the 4 bytes of id.
    moved += record.substr(4) + record.substr(0, 4);
  }
  EXPECT_EQ(Saved(), moved);
  // After the move the unit's ranges are columns 1 to 3. Deleting them removes the 2 bytes of
  // flags in front and leaves 10 bytes a record.
  ASSERT_EQ(DeleteColumns(document, 1, 3), CommandOutcome::Done);
  std::string deleted;
  for (int i = 0; i < kRecords; ++i) deleted += moved.substr(i * kRecordSize + 2, 10);
  EXPECT_EQ(Saved(), deleted);
  // Undoes until nothing is left, so the test does not depend on how many steps the three commands
  // recorded.
  while (document.Undo()) {
  }
  EXPECT_EQ(Saved(), file);
}

struct PartingCase {
  const char* name;
  // Has to throw CommandRefused before it changes anything; returning normally fails the test.
  std::function<void(Document&)> run;
};

void PrintTo(const PartingCase& c, std::ostream* os) { *os << c.name; }

class PartingAUnit : public BitRangeColumns, public ::testing::WithParamInterface<PartingCase> {};

TEST_P(PartingAUnit, IsRefusedWithNothingChanged) {
  const TableRows before = AllCells(document);
  try {
    GetParam().run(document);
    FAIL() << "not refused";
  } catch (const CommandRefused& e) {
    // The name flags in the message is the unit's name from the layout text, so renaming it in
    // Fields() means changing this text too.
    EXPECT_EQ(std::string(e.what()),
              "The bit ranges of flags share one storage unit: they stay side by side, and are "
              "deleted or converted only all together.");
  }
  EXPECT_FALSE(document.Modified());
  EXPECT_TRUE(SameCells(AllCells(document), before));
  EXPECT_EQ(Saved(), file);
}

// Agrees to whatever a command asks, so the outcome rests on the command's own rules and not on a
// declined question.
Answer Yes(const std::string&, QuestionButtons) { return Answer::Yes; }

// Each case would leave part of the unit apart from the rest. DeleteTwo takes id and mode but
// leaves dirty and level, and a table only kDirty columns wide would end inside the unit.
INSTANTIATE_TEST_SUITE_P(
    Commands, PartingAUnit,
    ::testing::Values(
        PartingCase{"MoveOneOut", [](Document& d) { MoveColumn(d, kDirty, kId); }},
        PartingCase{"MoveAnotherIn", [](Document& d) { MoveColumn(d, kName, kDirty); }},
        PartingCase{"DeleteOne", [](Document& d) { (void)DeleteColumns(d, kDirty, 1); }},
        PartingCase{"DeleteTwo", [](Document& d) { (void)DeleteColumns(d, kId, 2); }},
        PartingCase{"InsertBetween", [](Document& d) { (void)InsertColumns(d, kLevel, 1); }},
        PartingCase{"ConvertOne",
                    [](Document& d) {
                      (void)ConvertColumns(d, kLevel, kLevel, FieldType::Unsigned, 1, Yes);
                    }},
        PartingCase{"ShrinkTheTable", [](Document& d) { SetTableSize(d, kDirty, kRecords); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Converting all of a unit's ranges makes each a field of its own, holding its value.
TEST_F(BitRangeColumns, ConvertedTogetherEachRangeBecomesAFieldOfItsValue) {
  ASSERT_FALSE(ConvertColumns(document, kMode, kLevel, FieldType::Unsigned, 1, Yes).has_value());
  // The converted column is a plain number, so modes 0 to 2 show as digits here and no longer as
  // labels.
  ExpectColumn(kMode,
               [](int i) { return std::to_string(Flags()[static_cast<std::size_t>(i)] & 7); });
  const std::string saved = Saved();
  // Each range now takes a byte of its own, so a record grows from 12 to 4 + 3 + 6 = 13 bytes and
  // the hidden bits are gone.
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(kRecords) * 13);
  // Spot check of the record at index 41: past its 4 bytes of id come mode, dirty and level, one
  // byte each.
  EXPECT_EQ(saved.substr(13 * 41 + 4, 3), std::string({static_cast<char>(Flags()[41] & 7),
                                                       static_cast<char>(Flags()[41] >> 3 & 1),
                                                       static_cast<char>(Flags()[41] >> 8)}));
}

// Load layout reads the records' bytes anew: a table opened with a plain u2 gets the ranges, and
// back.
TEST_F(BitRangeColumns, ALayoutOfRangesIsLoadedOntoTheRecordsBytes) {
  const std::vector<FieldDesc> plain =
      ParseLayoutText("id u4\nflags u2\nname s6\n", "plain.layout").fields;
  Document other;
  OpenRecordFile(other, Path("records.bin"), plain);
  {
    Change edit(other, "edit");
    // An unsaved edit that sets every bit of flags in row 7. The new layout has to be applied to
    // the edited bytes, not to those in the file.
    edit.SetCell(2, 7, "65535");
    edit.Commit({2, 7, 2, 7});
  }
  ASSERT_FALSE(ApplyLayoutFields(other, Fields(), Yes).has_value());
  // ColCount() also counts column 0, hence one more than the last data column.
  ASSERT_EQ(other.ColCount(), kName + 1);
  for (int c = kId; c <= kName; ++c) {
    int wrong = 0;
    for (int r = 1; r <= kRecords; ++r) {
      // Row 7 is left out because its flags no longer match the model; it is checked on its own
      // below.
      wrong += r != 7 && other.Cell(c, r) != ModelRow(r - 1)[static_cast<std::size_t>(c - 1)];
    }
    EXPECT_EQ(wrong, 0) << "column " << c;
  }
  // All bits set give level 255 and mode 7, which has no label and shows as a number.
  EXPECT_EQ(other.Cell(kLevel, 7), "255");
  EXPECT_EQ(other.Cell(kMode, 7), "7");
  WriteRecordFile(Path("other.bin"), HeaderItems{}, other);
  EXPECT_EQ(ReadFile(Path("other.bin")), FileWithFlags(6, 0xFFFF));

  ASSERT_FALSE(ApplyLayoutFields(other, plain, Yes).has_value());
  EXPECT_EQ(other.Cell(2, 7), "65535");
  // The neighbouring row was not edited, so it must show its original flags whole, hidden bits
  // included.
  EXPECT_EQ(other.Cell(2, 8), std::to_string(Flags()[7]));
  WriteRecordFile(Path("other.bin"), HeaderItems{}, other);
  EXPECT_EQ(ReadFile(Path("other.bin")), FileWithFlags(6, 0xFFFF));
  // One undo for each step, latest first: the second layout, the first layout, then the cell edit.
  other.Undo();
  other.Undo();
  other.Undo();
  EXPECT_FALSE(other.Modified());
  WriteRecordFile(Path("other.bin"), HeaderItems{}, other);
  EXPECT_EQ(ReadFile(Path("other.bin")), file);
}

// --- The same commands on the same texts typed and opened from a file give the same cells, the
// same saved bytes, and undo gives the file back.

TableRows ModelRows() {
  TableRows rows;
  // The texts of the five columns say nothing of bits 4-7, so tables made from them cannot carry
  // the hidden bits in Flags().
  for (int i = 0; i < kRecords; ++i) rows.push_back(ModelRow(i));
  return rows;
}

struct CommandCase {
  const char* name;
  std::function<void(Document&)> run;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class TypedBesideOpened : public OneRowCache, public ::testing::TestWithParam<CommandCase> {
 protected:
  [[nodiscard]] std::string Path(const std::string& name) const {
    return (dir_.path / name).string();
  }
  // Takes a file name because one test saves several times, and records.bin must stay apart while
  // the opened table uses it.
  std::string Saved(const Document& document, const std::string& name) {
    WriteRecordFile(Path(name), HeaderItems{}, document);
    return ReadFile(Path(name));
  }
  TempDir dir_{"recedit-bits-typed"};
};

TEST_P(TypedBesideOpened, GiveTheSameCellsAndBytes) {
  Document typed;
  Document opened;
  MakeTable(typed, TableSource::Typed, Fields(), ModelRows(), Path("typed.bin"));
  MakeTable(opened, TableSource::Opened, Fields(), ModelRows(), Path("records.bin"));
  const std::string file = ReadFile(Path("records.bin"));
  // The starting bytes must agree before the command runs, so that a later difference comes from
  // the command.
  ASSERT_EQ(Saved(typed, "typed-start.bin"), file);
  for (Document* document : {&typed, &opened}) GetParam().run(*document);
  EXPECT_TRUE(SameCells(AllCells(opened), AllCells(typed)));
  EXPECT_EQ(Saved(opened, "opened-saved.bin"), Saved(typed, "typed-saved.bin"));
  // Commands may record different numbers of steps, so undo runs to the end; the opened table must
  // then count as unmodified and save its first bytes.
  while (opened.Undo()) {
  }
  EXPECT_FALSE(opened.Modified());
  EXPECT_EQ(Saved(opened, "undone.bin"), file);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TypedBesideOpened,
    ::testing::Values(
        CommandCase{"SortByLevelDown",
                    [](Document& d) { SortRecords(d, {kLevel}, SortDirection::Descending); }},
        CommandCase{"SortByModeThenDirty",
                    [](Document& d) {
                      SortRecords(d, {kMode, kDirty}, SortDirection::Ascending);
                    }},
        CommandCase{"MoveWithinTheUnit", [](Document& d) { MoveColumn(d, kMode, kLevel); }},
        CommandCase{"MoveAnotherPastTheUnit", [](Document& d) { MoveColumn(d, kName, kId); }},
        CommandCase{"DeleteTheUnit", [](Document& d) { (void)DeleteColumns(d, kMode, 3); }},
        CommandCase{"InsertBeforeTheUnit", [](Document& d) { (void)InsertColumns(d, kMode, 2); }},
        CommandCase{
            "ConvertTheUnit",
            [](Document& d) { (void)ConvertColumns(d, kMode, kLevel, FieldType::Signed, 2, Yes); }},
        CommandCase{"PasteACopiedBlock",
                    [](Document& d) {
                      // The text is copied before the paste starts. Its 1491 rows go to rows 1200
                      // to 2690, which overlap the copied rows 1200 to 1500, so reading it during
                      // the paste could pick up cells already overwritten.
                      const std::string block = SelectionText(d, {kMode, 10, kLevel, 1500});
                      (void)PasteText(
                          d, {kMode, 1200}, [&] { return block; }, Yes);
                    }},
        CommandCase{"ReplaceAll",
                    [](Document& d) {
                      const CellMatcher matcher("1", {false, false, false});
                      // A 2 does not fit the single bit of dirty; the test only asks that typed
                      // and opened tables treat it alike.
                      const CellReplacer replacer(matcher, "2");
                      (void)ReplaceAll(d, replacer, AllDataColumns(d));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
