/*
 * Exercises searching and replacing in a Document through FindCell, ReplaceInCell and ReplaceAll.
 * Fixtures fill a small table in one undoable step named "fill", and the tests then read UndoName
 * to tell whether a replace recorded a step of its own. Searches are checked for reading order,
 * wrapping and column scope, replacements for the limits of the field type. The last fixture is
 * large enough for progress callbacks, which can also cancel the work.
 */
#include "find_replace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document_setup.h"

namespace recedit {
namespace {

using testing::Resize;
using testing::SetCellText;
using testing::SetFieldDescs;

// Fills data cells row by row from row 1, column 1.
void Fill(Document& document, const std::vector<std::vector<std::string>>& rows) {
  // One Change for the whole table makes the filling a single undo step; later tests expect "fill"
  // to be on top when nothing else was recorded.
  Change change(document, "fill");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      change.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
    }
  }
  change.Commit({});
}

// Three records of three fields, "apple" on the diagonal.
class FindTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Resize(document, 3, 3));
    Fill(document,
         {{"apple", "pear", "plum"}, {"fig", "Apple", "kiwi"}, {"lime", "grape", "APPLE"}});
  }
  Document document;
};

struct SearchCase {
  const char* name;
  std::string text;
  // Cells are given as column, then row, both counted from 1 for data cells: {2, 1} is the second
  // column of the first row.
  GridCell from;
  SearchDirection direction;
  ColumnScope scope;
  std::optional<GridCell> found;
  // Compared only when a cell is expected; it tells whether the search passed the end or start of
  // the table to get there.
  bool wrapped;
};

class FindOrder : public FindTable, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FindOrder, FindsTheNextMatchInReadingOrder) {
  const SearchCase& c = GetParam();
  const CellMatcher matcher(c.text, {});
  const auto found = FindCell(document, matcher, c.from, c.direction, c.scope);
  ASSERT_EQ(found.has_value(), c.found.has_value());
  if (!found) return;
  EXPECT_EQ(found->cell, *c.found);
  EXPECT_EQ(found->wrapped, c.wrapped);
}

constexpr auto kForward = SearchDirection::Forward;
constexpr auto kBackward = SearchDirection::Backward;
constexpr ColumnScope kAll{1, 3};

// The start cell is tried last: "p" from {1, 1} finds "pear" to its right although "apple" holds a
// p too, and "fig" from its own cell is found only after wrapping. The start may lie outside the
// scope. From {1, 3} with scope column 3, the search goes on in the same row and finds "APPLE"
// without wrapping; with columns 2 to 3 from {3, 3}, it wraps and passes over "apple" in column 1
// to reach {2, 2}.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindOrder,
    ::testing::Values(
        SearchCase{"NextRow", "apple", {1, 1}, kForward, kAll, GridCell{2, 2}, false},
        SearchCase{"SameRowToTheRight", "p", {1, 1}, kForward, kAll, GridCell{2, 1}, false},
        SearchCase{"WrapsAtTheEnd", "apple", {3, 3}, kForward, kAll, GridCell{1, 1}, true},
        SearchCase{"CurrentCellComesLast", "fig", {1, 2}, kForward, kAll, GridCell{1, 2}, true},
        SearchCase{
            "PreviousInTheRowAbove", "apple", {3, 3}, kBackward, kAll, GridCell{2, 2}, false},
        SearchCase{
            "PreviousWrapsAtTheStart", "apple", {1, 1}, kBackward, kAll, GridCell{3, 3}, true},
        SearchCase{"PreviousSameRowToTheLeft", "i", {3, 2}, kBackward, kAll, GridCell{1, 2}, false},
        SearchCase{
            "ScopeSkipsOtherColumns", "apple", {3, 3}, kForward, {2, 3}, GridCell{2, 2}, true},
        SearchCase{"FromLeftOfScopeStartsInItsRow",
                   "apple",
                   {1, 3},
                   kForward,
                   {3, 3},
                   GridCell{3, 3},
                   false},
        SearchCase{
            "BackwardFromRightOfScope", "apple", {3, 2}, kBackward, {1, 1}, GridCell{1, 1}, false},
        // The header cells hold the numbers 0 to 3; they are not searched.
        SearchCase{"HeadersAreNotSearched", "2", {1, 1}, kForward, kAll, std::nullopt, false},
        SearchCase{"NotFound", "banana", {2, 2}, kBackward, kAll, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindTable, EmptyCellsBeyondTheWrittenRowsAreFound) {
  // Only rows 1 to 3 were ever given texts. Rows 4 to 100 must still count as empty cells, so the
  // next one forward is {1, 4}, and going backward from the first cell wraps to the very last, {3,
  // 100}.
  ASSERT_TRUE(Resize(document, 3, 100));
  const CellMatcher matcher("", {});
  const auto found = FindCell(document, matcher, {3, 3}, kForward, kAll);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->cell, (GridCell{1, 4}));
  const auto last = FindCell(document, matcher, {1, 1}, kBackward, kAll);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->cell, (GridCell{3, 100}));
}

TEST_F(FindTable, TableWithoutDataCellsFindsNothing) {
  // With no data columns, even the empty text, which matches empty cells, has nothing to find.
  ASSERT_TRUE(Resize(document, 0, 3));
  const CellMatcher matcher("", {});
  EXPECT_FALSE(FindCell(document, matcher, {1, 1}, kForward, AllDataColumns(document)));
}

// A string field of at most 4 bytes and an unsigned field of one byte.
class ReplaceTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Resize(document, 2, 3));
    // The fields are set before the filling so that "fill" stays the newest undo step, as the
    // tests below expect.
    SetFieldDescs(document, {{5, FieldType::Asciiz}, {1, FieldType::Unsigned}});
    Fill(document, {{"2a", "25"}, {"b", "29"}, {"c", "250"}});
  }
  Document document;
};

struct CellRuleCase {
  const char* name;
  GridCell cell;
  std::string find;
  std::string replacement;
  ReplaceOutcome outcome;
};

class ReplaceRules : public ReplaceTable, public ::testing::WithParamInterface<CellRuleCase> {};

TEST_P(ReplaceRules, KeepsTheRulesOfTyping) {
  const CellRuleCase& c = GetParam();
  // Copied as a string up front, so the old text can still be compared after the replace.
  const std::string before(document.Cell(c.cell.col, c.cell.row));
  const CellMatcher matcher(c.find, {});
  const CellReplacer replacer(matcher, c.replacement);
  EXPECT_EQ(ReplaceInCell(document, replacer, c.cell), c.outcome);
  if (c.outcome == ReplaceOutcome::Replaced) {
    EXPECT_EQ(document.UndoName(), "replace");
  } else {
    // A refused or unmatched replace must leave the cell as it was.
    EXPECT_EQ(document.Cell(c.cell.col, c.cell.row), before);
  }
}

// The limits apply to the resulting cell text, not to the replacement alone. In "2a", replacing
// "a" by "abc" gives "2abc", which just fits 4 bytes, while "abcd" gives 5 and is refused. For the
// one-byte unsigned field 255 is the largest value, so 256 does not fit, nor does "2x" or an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRules,
    ::testing::Values(
        CellRuleCase{"StringWithinLength", {1, 1}, "a", "abc", ReplaceOutcome::Replaced},
        CellRuleCase{"StringTooLong", {1, 1}, "a", "abcd", ReplaceOutcome::DoesNotFit},
        CellRuleCase{"UnsignedDigitsThatFit", {2, 1}, "25", "255", ReplaceOutcome::Replaced},
        CellRuleCase{"UnsignedOverflow", {2, 1}, "25", "256", ReplaceOutcome::DoesNotFit},
        CellRuleCase{"UnsignedNonDigits", {2, 1}, "5", "x", ReplaceOutcome::DoesNotFit},
        CellRuleCase{"UnsignedEmpty", {2, 1}, "25", "", ReplaceOutcome::DoesNotFit},
        CellRuleCase{"NoMatch", {1, 2}, "a", "b", ReplaceOutcome::NoMatch}),
    [](const auto& info) { return std::string(info.param.name); });

// "2a", "25" and "29" become "9a", "95" and "99". "250" would become "950", above 255, so it is
// counted as left and keeps its text without stopping the others. A single Undo brings back the
// three changed cells.
TEST_F(ReplaceTable, ReplaceAllIsOneStepAndCountsTheCellsLeft) {
  const CellMatcher matcher("2", {});
  const CellReplacer replacer(matcher, "9");
  const ReplaceCounts counts = ReplaceAll(document, replacer, AllDataColumns(document));
  EXPECT_EQ(counts.replaced, 3U);
  EXPECT_EQ(counts.left, 1U);
  EXPECT_EQ(document.Cell(1, 1), "9a");
  EXPECT_EQ(document.Cell(2, 1), "95");
  EXPECT_EQ(document.Cell(2, 2), "99");
  EXPECT_EQ(document.Cell(2, 3), "250");
  EXPECT_EQ(document.UndoName(), "replace");
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.UndoName(), "fill");
  EXPECT_EQ(document.Cell(1, 1), "2a");
  EXPECT_EQ(document.Cell(2, 1), "25");
  EXPECT_EQ(document.Cell(2, 2), "29");
}

TEST_F(ReplaceTable, ReplaceAllKeepsToTheScope) {
  const CellMatcher matcher("\\d", {.regularExpression = true});
  const CellReplacer replacer(matcher, "<\\0>");
  // The scope is column 1 only. "25" in column 2 matches the expression too but must stay; "<2>a"
  // uses exactly the 4 bytes the string allows.
  const ReplaceCounts counts = ReplaceAll(document, replacer, {1, 1});
  EXPECT_EQ(counts.replaced, 1U);
  EXPECT_EQ(document.Cell(1, 1), "<2>a");
  EXPECT_EQ(document.Cell(2, 1), "25");
}

TEST_F(ReplaceTable, ReplaceAllWithoutMatchesRecordsNothing) {
  const CellMatcher matcher("zzz", {});
  const CellReplacer replacer(matcher, "y");
  const ReplaceCounts counts = ReplaceAll(document, replacer, AllDataColumns(document));
  EXPECT_EQ(counts.replaced + counts.left, 0U);
  // With nothing replaced no step may be added, or the user would have an undo that does nothing.
  EXPECT_EQ(document.UndoName(), "fill");
}

// One field of every kind the typing rules know beside the original two.
class TypedReplaceTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Resize(document, 5, 1));
    SetFieldDescs(document, {{2, FieldType::Signed},
                             {4, FieldType::Float},
                             {2, FieldType::Hex},
                             {5, FieldType::Asciiz},
                             {1, FieldType::Unsigned}});
    Fill(document, {{"5", "1.5", "AB00", "abc", "7"}});
  }
  Document document;
};

// The cell, what is found and its replacement, what the cell then holds (nullopt: refused).
struct TypedReplaceCase {
  const char* name;
  int col;
  std::string find;
  std::string replacement;
  std::optional<std::string> held;
};

class TypedReplaceRules : public TypedReplaceTable,
                          public ::testing::WithParamInterface<TypedReplaceCase> {};

// The rules of typing, and the cell ends holding the text of the bytes a save writes.
TEST_P(TypedReplaceRules, KeepTheRulesOfTypingForEveryType) {
  const TypedReplaceCase& c = GetParam();
  const std::string before(document.Cell(c.col, 1));
  const CellMatcher matcher(c.find, {});
  const CellReplacer replacer(matcher, c.replacement);
  EXPECT_EQ(ReplaceInCell(document, replacer, {c.col, 1}),
            c.held ? ReplaceOutcome::Replaced : ReplaceOutcome::DoesNotFit);
  // A refused replacement must leave the old text, an accepted one the normalized text, which can
  // differ from what the replacement produced.
  EXPECT_EQ(document.Cell(c.col, 1), c.held.value_or(before));
  EXPECT_EQ(document.UndoName(), c.held ? "replace" : "fill");
}

// Two signed bytes hold -32768 to 32767, so 32768 is refused. Accepted texts are rewritten from
// the stored value: "-0" becomes "0", "010" becomes "10", and 0.10000000001 is stored as the same
// 4-byte float as 0.1. In the two-byte hex field "ABc" is raised to capitals and filled up to
// "ABC0", while "AB000" has a digit too many. A zero byte is refused in a string because it would
// end the text there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedReplaceRules,
    ::testing::Values(TypedReplaceCase{"SignedNotANumber", 1, "5", "-x", std::nullopt},
                      TypedReplaceCase{"SignedNotAValueYet", 1, "5", "-", std::nullopt},
                      TypedReplaceCase{"SignedTooLarge", 1, "5", "32768", std::nullopt},
                      TypedReplaceCase{"SignedNegative", 1, "5", "-32768", "-32768"},
                      TypedReplaceCase{"SignedMinusZero", 1, "5", "-0", "0"},
                      TypedReplaceCase{"FloatBeyondItsRange", 2, "1.5", "0.5e99", std::nullopt},
                      TypedReplaceCase{"FloatBeyondItsPrecision", 2, "1.5", "0.10000000001", "0.1"},
                      TypedReplaceCase{"HexNotADigit", 3, "00", "0x", std::nullopt},
                      TypedReplaceCase{"HexTooLong", 3, "00", "000", std::nullopt},
                      TypedReplaceCase{"HexShort", 3, "00", "c", "ABC0"},
                      TypedReplaceCase{"StringZeroByte", 4, "b", std::string(1, '\0'),
                                       std::nullopt},
                      TypedReplaceCase{"String", 4, "b", "x", "axc"},
                      TypedReplaceCase{"UnsignedLeadingZeros", 5, "7", "010", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypedReplaceTable, ReplaceAllCountsTheRefusedCellsAndLeavesThem) {
  const CellMatcher matcher("5", {});
  // "5" would become "5e99", no integer, and "1.5" would become "1.5e99", beyond a 4-byte float.
  // Both cells are refused and no step is recorded.
  const CellReplacer replacer(matcher, "5e99");
  const ReplaceCounts counts = ReplaceAll(document, replacer, AllDataColumns(document));
  EXPECT_EQ(counts.replaced, 0U);
  EXPECT_EQ(counts.left, 2U);
  EXPECT_EQ(document.Cell(1, 1), "5");
  EXPECT_EQ(document.Cell(2, 1), "1.5");
  EXPECT_EQ(document.UndoName(), "fill");

  const CellMatcher zeros("0", {});
  const CellReplacer shorter(zeros, "");
  // Removing the zeros leaves "AB", which is filled up to "AB00" again. The cell counts as
  // replaced although its text ends up the same.
  const ReplaceCounts padded = ReplaceAll(document, shorter, AllDataColumns(document));
  EXPECT_EQ(padded.replaced, 1U);
  EXPECT_EQ(document.Cell(3, 1), "AB00");  // "AB" is saved as these bytes
}

// Enough cells for the long operations to report progress.
class LongTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Resize(document, 2, 10000));
    Change change(document, "fill");
    for (int row = 1; row <= 10000; ++row) {
      change.SetCell(1, row, "a" + std::to_string(row));
      change.SetCell(2, row, "b");
    }
    change.Commit({});
  }
  Document document;
  // Returning false from a progress callback asks the running operation to stop.
  const Progress stop = [](std::uint64_t, std::uint64_t) { return false; };
};

// Cancelling throws, and no part of the replace may remain: the first and last rows keep their
// texts and no undo step is added.
TEST_F(LongTable, CancelledReplaceAllChangesNothing) {
  const CellMatcher matcher("a", {});
  const CellReplacer replacer(matcher, "c");
  EXPECT_THROW((void)ReplaceAll(document, replacer, AllDataColumns(document), stop),
               OperationCancelled);
  EXPECT_EQ(document.Cell(1, 1), "a1");
  EXPECT_EQ(document.Cell(1, 10000), "a10000");
  EXPECT_EQ(document.UndoName(), "fill");
}

TEST_F(LongTable, SearchReportsProgressAndCanStop) {
  const CellMatcher matcher("zzz", {});
  std::uint64_t lastDone = 0;
  std::uint64_t total = 0;
  // Done may never go backward between calls. Returning true lets the search run on to its end.
  const Progress watch = [&](std::uint64_t done, std::uint64_t all) {
    EXPECT_GE(done, lastDone);
    lastDone = done;
    total = all;
    return true;
  };
  EXPECT_FALSE(FindCell(document, matcher, {1, 1}, kForward, kAll, watch));
  // The total counts cells, not rows: 2 columns times 10000 rows.
  EXPECT_EQ(total, 20000U);
  EXPECT_GT(lastDone, 0U);
  EXPECT_THROW((void)FindCell(document, matcher, {1, 1}, kBackward, kAll, stop),
               OperationCancelled);
}

}  // namespace
}  // namespace recedit
