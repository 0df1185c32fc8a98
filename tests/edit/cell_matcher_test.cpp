/*
 * Runs CellMatcher and CellReplacer over tables of small cases, each table feeding one
 * parameterized test body. A matcher is built from a search text and options. It then either
 * answers whether a cell matches or is handed to a replacer, which writes the new cell text
 * through an out parameter and reports whether there was a match. The two error tests at the end
 * cover input that is refused while the matcher or the replacer is being constructed.
 */
#include "cell_matcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace recedit {
namespace {

SearchOptions Plain() { return {}; }
SearchOptions Cased() { return {.matchCase = true}; }
SearchOptions Whole() { return {.wholeCell = true}; }
SearchOptions Regex() { return {.regularExpression = true}; }
SearchOptions WholeRegex() { return {.wholeCell = true, .regularExpression = true}; }

struct MatchCase {
  const char* name;
  std::string text;
  SearchOptions options;
  std::string cell;
  bool matches;
};

class CellMatching : public ::testing::TestWithParam<MatchCase> {};

// The cell must match or not exactly as the row says; the name in the row becomes the test's name.
TEST_P(CellMatching, DecidesAsExpected) {
  const MatchCase& c = GetParam();
  const CellMatcher matcher(c.text, c.options);
  EXPECT_EQ(matcher.Matches(c.cell), c.matches);
}

// Bytes are read as Latin-1, where E9 and C9 are the small and capital form of one letter, 0x20
// apart. D7 and F7 are also 0x20 apart but are the times and division signs, so folding by that
// distance alone would fail TimesIsNoLetter. An empty search text matches only an empty cell, not
// every cell as a substring search would.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellMatching,
    ::testing::Values(
        MatchCase{"ContainsIgnoringCase", "abc", Plain(), "xxABCxx", true},
        MatchCase{"MatchCaseTellsCasesApart", "abc", Cased(), "xxABCxx", false},
        MatchCase{"Latin1LettersFold", "caf\xE9", Plain(), "CAF\xC9!", true},
        MatchCase{"Latin1LettersKeptApartWithCase", "caf\xE9", Cased(), "caf\xC9", false},
        MatchCase{"TimesIsNoLetter", "\xD7", Plain(), "\xF7", false},
        MatchCase{"WholeCellRefusesPart", "abc", Whole(), "abcd", false},
        MatchCase{"WholeCellFoldsCase", "abc", Whole(), "ABC", true},
        MatchCase{"EmptyTextFindsEmptyCells", "", Plain(), "", true},
        MatchCase{"EmptyTextSkipsFilledCells", "", Plain(), "x", false},
        MatchCase{"NoMatchInShortCell", "abcdef", Plain(), "abc", false},
        MatchCase{"RegexFoldsAscii", "^a.c$", Regex(), "AbC", true},
        MatchCase{"RegexFoldsLatin1", "\xE9+", Regex(), "x\xC9\xE9", true},
        MatchCase{
            "RegexWithCase", "\xE9", {.matchCase = true, .regularExpression = true}, "\xC9", false},
        MatchCase{"RegexDotIsOneByte", ".", WholeRegex(), "\xFF", true},
        MatchCase{"RegexContains", "b+", Regex(), "abb", true},
        MatchCase{"RegexWholeCell", "b+", WholeRegex(), "abb", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
  const char* name;
  std::string text;
  SearchOptions options;
  std::string replacement;
  std::string cell;
  // nullopt means that Apply must return false; the output text is then not looked at.
  std::optional<std::string> result;
};

class CellReplacing : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(CellReplacing, GivesTheResult) {
  const ReplaceCase& c = GetParam();
  const CellMatcher matcher(c.text, c.options);
  const CellReplacer replacer(matcher, c.replacement);
  std::string out;
  const bool matched = replacer.Apply(c.cell, out);
  ASSERT_EQ(matched, c.result.has_value());
  if (matched) {
    EXPECT_EQ(out, *c.result);
  }
}

// Worked cases: "x*" matches the empty string before a, b and c and once more at the end, so "abc"
// gives "-a-b-c-". With groups 2 and 1 of "12", "\\2\\1\\0" gives "2", "1" and the whole match
// "12", hence "2112".
INSTANTIATE_TEST_SUITE_P(
    Cases, CellReplacing,
    ::testing::Values(
        ReplaceCase{"EveryOccurrence", "a", Plain(), "X", "banana", "bXnXnX"},
        ReplaceCase{"FoldedOccurrences", "A", Plain(), "o", "bAnana", "bonono"},
        ReplaceCase{"Latin1Folded", "\xC9", Plain(), "e", "\xE9t\xC9", "ete"},
        ReplaceCase{"WholeCell", "banana", Whole(), "fig", "BANANA", "fig"},
        ReplaceCase{"PlainKeepsBackslashes", "a", Plain(), "\\1", "a", "\\1"},
        ReplaceCase{"NoMatch", "z", Plain(), "y", "abc", std::nullopt},
        ReplaceCase{"RegexGroups", "(\\w+)-(\\w+)", Regex(), "\\2-\\1", "ab-cd", "cd-ab"},
        ReplaceCase{"RegexEveryMatch", "\\d+", Regex(), "#", "a12b3", "a#b#"},
        ReplaceCase{"RegexEmptyMatchesEnd", "x*", Regex(), "-", "abc", "-a-b-c-"},
        ReplaceCase{"RegexWholeCellGroups", "(\\d)(\\d)", WholeRegex(), "\\2\\1\\0", "12", "2112"},
        ReplaceCase{"RegexNoMatch", "\\d", Regex(), "#", "abc", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellMatcherErrors, InvalidExpressionQuotesTheLibrary) {
  try {
    const CellMatcher matcher("(ab", Regex());
    FAIL() << "no error";
  } catch (const InvalidSearch& e) {
    EXPECT_NE(std::string(e.what()).find("missing )"), std::string::npos) << e.what();
  }
}

TEST(CellMatcherErrors, ReplacementNamingAMissingGroupIsRefused) {
  const CellMatcher matcher("(a)", Regex());
  // The expression has one group, so naming group 2 fails in the constructor, before any cell is
  // touched.
  EXPECT_THROW(CellReplacer(matcher, "\\2"), InvalidSearch);
  // The replacement is group 1 followed by an escaped backslash, which is valid.
  EXPECT_NO_THROW(CellReplacer(matcher, "\\1\\\\"));
}

}  // namespace
}  // namespace recedit
