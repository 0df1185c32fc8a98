// Every command on a table whose rows are the records of a file on disk (far more of them than
// the row cache holds) gives what it gives on the same texts typed, and what is expected: the
// cells after the command, the saved file's bytes, the record bytes pane, and undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cell_commands.h"
#include "clipboard_exchange.h"
#include "column_conversion.h"
#include "column_report.h"
#include "field_desc_print.h"
#include "find_replace.h"
#include "opened_table.h"
#include "row_column_commands.h"
#include "row_encoding.h"
#include "sort_records.h"
#include "table_comparison.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

// Cases further down name rows as high as 1200 and the record n1199 outright, so a change of this
// count means going through their row numbers, rectangles and expected offsets as well.
constexpr int kRecords = 1200;

// A column of each field type, an id that tells where each record came from, and a unique name.
// Then the legacy types: money in packed and EBCDIC zoned decimals, space-padded and EBCDIC text.
enum Column {
  // Numbering starts at 1 because column 0 of a table shows the row number. A column's field is
  // therefore kFields[column - 1], and its text in a model row is at the same index. This order
  // has to match kFields, the order of texts in MakeRows and the list of names in ConversionCases.
  kWord = 1,
  kId,
  kSigned,
  kUnsignedBE,
  kSignedBE,
  kFloat,
  kFloatBE,
  kHex,
  kName,
  kPacked,
  kZoned,
  kSpaced,
  kEbcdic
};
// The lengths add up to 64 bytes a record. They also bound the texts MakeRows may produce: a name
// such as n0123 takes five of its six bytes, and the space-padded field is filled completely by
// QRSTU.
const std::vector<FieldDesc> kFields = {
    {8, FieldType::Asciiz},
    {2, FieldType::Unsigned},
    {4, FieldType::Signed},
    {4, FieldType::UnsignedBE},
    {2, FieldType::SignedBE},
    {8, FieldType::Float},
    {4, FieldType::FloatBE},
    {3, FieldType::Hex},
    {6, FieldType::Asciiz},
    {5, PackedType(2, true)},
    {7, ZonedType(2, true, SignPlace::TrailingZone, CodePage::Ibm037)},
    {5, FieldType::SpacedText},
    {6, EbcdicTextType(CodePage::Ibm037)}};
// Has to equal the number of entries in kFields and in the enum. Loops run from 1 to this value
// inclusive, and a table has one column more, for the row numbers.
constexpr int kColumns = 13;

// A decimal text with two digits after the point: hundredths / 100.
std::string Money(int hundredths) {
  // The sign is split off first, since integer division would lose it for amounts between -0.99
  // and -0.01. Thus -5 gives magnitude 5, whole part 0 and the text "-0.05", while -1050 gives
  // "-10.50".
  const int magnitude = hundredths < 0 ? -hundredths : hundredths;
  char text[24];
  std::snprintf(text, sizeof text, "%s%d.%02d", hundredths < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return text;
}

// Tells whether the models compare a field's cells as strings or as numbers. The type is reduced
// to its base first because an EBCDIC type also carries a code page. Hex counts as text: its
// digits are upper case and of equal length within a column, so string order is byte order.
bool IsText(const FieldDesc& field) {
  const FieldType base = BaseType(field.type);
  return base == FieldType::Asciiz || base == FieldType::Hex || base == FieldType::SpacedText ||
         base == FieldType::Ebcdic;
}

// Writes the lowest given number of bytes of value, the most significant first, two upper-case
// digits each, with leading zeros kept. For example 0x0A1B with 3 bytes gives "000A1B". At most 4
// bytes make sense, as the shift must stay below 32 bits.
std::string HexText(std::uint32_t value, int bytes) {
  std::string text;
  for (int i = bytes - 1; i >= 0; --i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", (value >> (8 * i)) & 0xFFu);
    text += digits;
  }
  return text;
}

TableRows MakeRows() {
  // A fixed seed makes the texts the same on every run with a given standard library. How
  // std::shuffle uses the generator is left to the library, so which record has which name may
  // differ elsewhere; a test that needs a certain name has to look it up.
  std::mt19937 rng(29);
  const char* const words[] = {"", "a", "ab", "b", "ba", "abc", "b b", "zz", "Apple"};
  // Texts chosen for their edges: empty, with a space inside, with a leading space that has to
  // survive, with bytes above 0x7F, and one that fills the five-byte padded field. None may be
  // longer than five characters, since both legacy columns draw from this list.
  const char* const legacyWords[] = {"", "Q", "Q 1", "Zo\xEB", "\xE9t\xE9", "QRSTU", " lead"};
  // A shuffled run of 0 to 1199 gives each record a name of its own in an order unrelated to the
  // file's, so that sorting by name has work to do and a name can serve as a comparison key.
  std::vector<int> names(kRecords);
  std::iota(names.begin(), names.end(), 0);
  std::shuffle(names.begin(), names.end(), rng);
  TableRows rows;
  for (int r = 0; r < kRecords; ++r) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int floatPick = pick(400);
    // Of 400 picks, 0 gives nan, 1 gives minus infinity, and the others give -198.125 to 199.125.
    // The fraction .125 is exact in binary, as .25 is for the four-byte floats below, so the texts
    // come back unchanged from the stored numbers.
    const std::string real = floatPick == 0   ? "nan"
                             : floatPick == 1 ? "-inf"
                                              : std::to_string(floatPick - 200) + ".125";
    char name[8];
    std::snprintf(name, sizeof name, "n%04d", names[static_cast<std::size_t>(r)]);
    // The elements of a braced list are evaluated left to right, which keeps the sequence of
    // random picks fixed. Each range fits its field: the zoned amounts run from -99999.99 to
    // 99999.99, which uses all seven digits of a seven-byte field. Adding or moving a pick changes
    // the texts after it.
    rows.push_back({words[pick(9)], std::to_string(r + 1), std::to_string(pick(2001) - 1000),
                    std::to_string(pick(100000)), std::to_string(pick(61) - 30), real,
                    std::to_string(pick(200) - 100) + ".25",
                    HexText(static_cast<std::uint32_t>(pick(0x1000000)), 3), name,
                    Money(pick(20000001) - 10000000), Money(pick(19999999) - 9999999),
                    legacyWords[pick(7)], legacyWords[pick(7)]});
  }
  return rows;
}

const TableRows& Rows() {
  // Built on the first call and then shared by every test and model as the unchanging truth about
  // the file. The models hold on to references into it, so it must not be altered or rebuilt.
  static const TableRows rows = MakeRows();
  return rows;
}

// Answers each question a conversion or a paste puts to the user with yes, so that a case runs
// through without anyone to ask.
Answer AnswerYes(const std::string&, QuestionButtons) { return Answer::Yes; }

// The record of row (from 1) in the saved file's bytes.
std::string RecordIn(const std::string& bytes, std::size_t recordSize, int row) {
  return bytes.substr(static_cast<std::size_t>(row - 1) * recordSize, recordSize);
}

// The two tables of the same texts, made afresh for each test.
class TypedAndOpened : public OneRowCache, public ::testing::Test {
 protected:
  // Both tables start from the same texts and are shown to be equal before a test does anything,
  // so a later difference comes from the command. A failed ASSERT here keeps the test's body from
  // running.
  void SetUp() override {
    MakeTable(typed, TableSource::Typed, kFields, Rows(), Path("typed.bin"));
    MakeTable(opened, TableSource::Opened, kFields, Rows(), Path("records.bin"));
    ASSERT_TRUE(SameCells(AllCells(opened), AllCells(typed)));
  }
  [[nodiscard]] std::string Path(const std::string& name) const {
    return (dir_.path / name).string();
  }
  // Saves document to a file of its own and gives the bytes.
  std::string SavedBytes(const Document& document, const std::string& name) {
    // The caller gives a name that no table is reading from. Saving over records.bin would change
    // the file under the opened table and spoil the comparison after undo.
    WriteRecordFile(Path(name), HeaderItems{}, document);
    return ReadFile(Path(name));
  }

  // Members are destroyed in reverse order, so the documents go before the directory that holds
  // the opened table's file. OneRowCache is a base class for a like reason: it is constructed
  // before the documents and outlives them.
  TempDir dir_{"recedit-opened"};
  Document typed;
  Document opened;
};

// A command and what its table holds after it, on either source.
struct CommandCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores,
  // and may not occur twice within one instantiation.
  std::string name;
  // Run once for each table, so it must not keep state between calls. An ASSERT inside leaves only
  // this function: the failure is recorded, but the test goes on to expect and the checks after
  // it.
  std::function<void(Document&)> run;
  std::function<void(const Document&)> expect;
};

// GoogleTest finds this by argument type when it prints a parameter. Without it the test listing
// would show the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Each case runs once on the typed and once on the opened table. It is checked against its own
// model, then the two tables against each other, then through save, record pane, undo and redo, so
// a new command needs only a CommandCase.
class OpenedFileCommands : public TypedAndOpened,
                           public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OpenedFileCommands, GiveWhatTheSameTextsTypedGiveAndWhatIsExpected) {
  const CommandCase& c = GetParam();
  // Taken before any command. SetUp has shown both tables equal, so the typed cells and the bytes
  // read next also stand for the opened table's start, which undo has to reach again.
  const TableRows start = AllCells(typed);
  const std::string file = ReadFile(Path("records.bin"));
  for (Document* document : {&typed, &opened}) {
    SCOPED_TRACE(document == &typed ? "typed" : "opened");
    c.run(*document);
    c.expect(*document);
  }
  ASSERT_TRUE(SameCells(AllCells(opened), AllCells(typed)));

  const std::string saved = SavedBytes(opened, "opened-saved.bin");
  EXPECT_EQ(saved, SavedBytes(typed, "typed-saved.bin"));
  // The record bytes pane shows what the save wrote.
  const std::size_t recordSize = EncodeRow(opened, 1).bytes.size();
  // With empty header items the saved file is records alone. RecordIn depends on this, as it finds
  // row n at (n - 1) * recordSize with nothing in front.
  ASSERT_EQ(saved.size(), recordSize * static_cast<std::size_t>(opened.RowCount() - 1));
  // A sample of rows that has to exist after every case. The smallest table is the one that
  // DeleteRows leaves, 500 records, so row 300 is still there; the last entry follows the actual
  // count.
  for (int row : {1, 2, 17, 300, opened.RowCount() - 1}) {
    const EncodedRow pane = EncodeRow(opened, row);
    EXPECT_EQ(std::string(pane.bytes.begin(), pane.bytes.end()), RecordIn(saved, recordSize, row))
        << "row " << row;
  }

  // Undo takes the opened table back to the file it was, and redo to the command's end.
  const TableRows end = AllCells(opened);
  // A command may take several undo steps, as when a case converts twice or clears and then
  // pastes. They are counted so that redo can take exactly as many. The saved bytes and the
  // modified flag have to be checked between the two, while the table is at its start.
  int steps = 0;
  while (opened.Undo()) ++steps;
  EXPECT_TRUE(SameCells(AllCells(opened), start));
  EXPECT_FALSE(opened.Modified());
  EXPECT_EQ(SavedBytes(opened, "undone.bin"), file);
  for (int i = 0; i < steps; ++i) ASSERT_TRUE(opened.Redo());
  EXPECT_TRUE(SameCells(AllCells(opened), end));
}

// --- Sort: the model's order is a stable sort of the rows by the same keys.

int ModelCompare(const FieldDesc& field, const std::string& a, const std::string& b,
                 SortDirection direction) {
  // Texts compare byte by byte as unsigned values, so accented letters above 0x7F come after all
  // ASCII ones. EBCDIC fields are compared by the text shown, not by their stored bytes, whose
  // order is different.
  if (IsText(field)) {
    const int order = a.compare(b);
    return direction == SortDirection::Ascending ? order : -order;
  }
  // The texts "nan" and "-inf" are read by strtod as the values they name, so minus infinity sorts
  // as the smallest number.
  const double x = std::strtod(a.c_str(), nullptr);
  const double y = std::strtod(b.c_str(), nullptr);
  // Returned before the direction is applied, so a NaN goes to the end in descending order too.
  // One NaN against a number gives 1 or -1, and two NaNs give 0, which leaves them to the next key
  // or to file order.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) - std::isnan(y);  // NaN last
  const int order = x < y ? -1 : x > y ? 1 : 0;
  return direction == SortDirection::Ascending ? order : -order;
}

// Builds the expected order as a list of row indexes, sorted by the first key that differs, and
// compares whole records with the table. Since the comparison is negated for descending order and
// the result is not reversed, records with equal keys stay in file order in both directions.
void ExpectSortedBy(const Document& document, const std::vector<int>& keys,
                    SortDirection direction) {
  const TableRows& rows = Rows();
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    for (int key : keys) {
      const auto k = static_cast<std::size_t>(key - 1);
      const int c = ModelCompare(kFields[k], rows[a][k], rows[b][k], direction);
      if (c != 0) return c < 0;
    }
    return false;
  });
  int misplaced = 0;
  for (int r = 1; r <= kRecords; ++r) {
    const auto& want = rows[order[static_cast<std::size_t>(r - 1)]];
    for (int c = 1; c <= kColumns; ++c) {
      if (document.Cell(c, r) != want[static_cast<std::size_t>(c - 1)]) {
        // Counts the record once and goes on to the next one, so the figure reported is a number
        // of records, not of cells.
        ++misplaced;
        break;
      }
    }
    // Column 0 belongs to the position and not to the record: row 1 shows "0" whichever record the
    // sort brought there.
    EXPECT_EQ(document.Cell(0, r), std::to_string(r - 1));
  }
  EXPECT_EQ(misplaced, 0) << "records out of the model's order";
}

CommandCase Sort(std::string name, std::vector<int> keys, SortDirection direction) {
  // The lambdas copy the keys and the direction, as they run long after this function has returned
  // and its parameters are gone.
  return {std::move(name), [=](Document& d) { ASSERT_TRUE(SortRecords(d, keys, direction)); },
          [=](const Document& d) { ExpectSortedBy(d, keys, direction); }};
}

constexpr auto kUp = SortDirection::Ascending;
constexpr auto kDown = SortDirection::Descending;

INSTANTIATE_TEST_SUITE_P(
    Sort, OpenedFileCommands,
    ::testing::Values(Sort("StringUp", {kWord}, kUp), Sort("StringDown", {kWord}, kDown),
                      Sort("UniqueStringUp", {kName}, kUp), Sort("UnsignedDown", {kId}, kDown),
                      Sort("SignedUp", {kSigned}, kUp), Sort("SignedDown", {kSigned}, kDown),
                      Sort("UnsignedBigEndianUp", {kUnsignedBE}, kUp),
                      Sort("UnsignedBigEndianDown", {kUnsignedBE}, kDown),
                      Sort("SignedBigEndianUp", {kSignedBE}, kUp),
                      Sort("SignedBigEndianDown", {kSignedBE}, kDown),
                      Sort("FloatUp", {kFloat}, kUp), Sort("FloatDown", {kFloat}, kDown),
                      Sort("FloatBigEndianUp", {kFloatBE}, kUp),
                      Sort("FloatBigEndianDown", {kFloatBE}, kDown), Sort("HexUp", {kHex}, kUp),
                      Sort("HexDown", {kHex}, kDown),
                      Sort("StringThenSignedBigEndianUp", {kWord, kSignedBE}, kUp),
                      Sort("SignedBigEndianThenStringThenFloatDown", {kSignedBE, kWord, kFloatBE},
                           kDown),
                      Sort("PackedUp", {kPacked}, kUp), Sort("PackedDown", {kPacked}, kDown),
                      Sort("ZonedUp", {kZoned}, kUp), Sort("ZonedDown", {kZoned}, kDown),
                      Sort("SpacedTextThenPackedUp", {kSpaced, kPacked}, kUp),
                      Sort("EbcdicTextDown", {kEbcdic}, kDown)),
    [](const auto& info) { return info.param.name; });

// --- Find and replace.

void ExpectColumn(const Document& document, int col, const std::function<std::string(int)>& want) {
  // Mismatches are added up and reported as one failure, where a check per cell could print 1200.
  // The function want is given the record's index from 0, so table row r is compared with want(r -
  // 1).
  int wrong = 0;
  for (int r = 1; r <= kRecords; ++r) wrong += document.Cell(col, r) != want(r - 1);
  EXPECT_EQ(wrong, 0) << "cells of column " << col << " other than expected";
}

// The other columns hold what the file held.
void ExpectOtherColumnsKept(const Document& document, int changed) {
  for (int c = 1; c <= kColumns; ++c) {
    if (c == changed) continue;
    ExpectColumn(document, c, [&](int i) { return Rows()[static_cast<std::size_t>(i)][c - 1]; });
  }
}

CommandCase Replace(std::string name, std::string text, SearchOptions options,
                    std::string replacement, int col,
                    std::function<std::string(const std::string&)> model) {
  return {std::move(name),
          [=](Document& d) {
            const CellMatcher matcher(text, options);
            const CellReplacer replacer(matcher, replacement);
            // Every data column is searched, not only the one the model covers.
            // ExpectOtherColumnsKept below therefore requires that the pattern matches nothing
            // elsewhere, which a new case has to respect in its choice of text.
            EXPECT_GT(ReplaceAll(d, replacer, AllDataColumns(d)).replaced, 0u);
          },
          [=](const Document& d) {
            ExpectColumn(
                d, col, [&](int i) { return model(Rows()[static_cast<std::size_t>(i)][col - 1]); });
            ExpectOtherColumnsKept(d, col);
          }};
}

INSTANTIATE_TEST_SUITE_P(
    Replace, OpenedFileCommands,
    ::testing::Values(Replace("PlainAnyCase", "apple", {}, "pear", kWord,
                              [](const std::string& s) {
                                return s == "Apple" ? std::string("pear") : s;
                              }),
                      Replace("RegularExpressionWithGroups", "^n(0)(\\d)",
                              {.regularExpression = true}, "m\\2\\1", kName,
                              [](const std::string& s) {
                                // For n0123 the groups are 0 and 1, so the match n01 becomes m10
                                // and the cell m1023. The model builds the same from "m", the
                                // third character, "0" and the rest. Names from n1000 on do not
                                // match and stay.
                                return s[1] == '0' ? "m" + s.substr(2, 1) + "0" + s.substr(3) : s;
                              }),
                      Replace("WholeCellRegularExpression", "b+ ?b*",
                              {.wholeCell = true, .regularExpression = true}, "B", kWord,
                              [](const std::string& s) {
                                // The whole cell has to match, so "b" and "b b" change while "ab",
                                // "ba" and "abc", which only contain a match, keep their text.
                                return s == "b" || s == "b b" ? std::string("B") : s;
                              })),
    [](const auto& info) { return info.param.name; });

// --- Conversions: through a wider text or wide hex and back gives the file's texts again.

CommandCase Convert(std::string name, int col, std::vector<FieldDesc> steps,
                    std::function<void(const Document&)> expect) {
  return {std::move(name),
          [=](Document& d) {
            // The steps are applied one after another to the same column, each starting from the
            // result of the one before. ConvertColumns gives a value when it fails, and the first
            // failure ends the run.
            for (const FieldDesc& to : steps) {
              ASSERT_FALSE(ConvertColumns(d, col, col, to.type, to.length, AnswerYes).has_value());
            }
          },
          [=](const Document& d) {
            // The column must end with exactly the type and length of the last step. Texts alone
            // would not show a wrong one, since two types can show the same text.
            EXPECT_EQ(*d.FieldOfColumn(col), steps.back());
            ExpectOtherColumnsKept(d, col);
            expect(d);
          }};
}

// The column shows the file's texts again.
std::function<void(const Document&)> Back(int col) {
  return [=](const Document& d) {
    ExpectColumn(d, col, [&](int i) { return Rows()[static_cast<std::size_t>(i)][col - 1]; });
  };
}

// The column shows the bytes each record held in the field, zeros after them.
std::function<void(const Document&)> FieldBytesInHex(int col, std::size_t length) {
  return [=](const Document& d) {
    // The expected digits come from encoding the original texts, not from the table under test.
    // For a two-byte field and a length of 100, the first two pairs are the record's bytes and the
    // other 98 are "00", 200 characters in all.
    const std::string records = EncodedRecords(kFields, Rows());
    const RecordLayout layout = LayoutOf(kFields);
    const auto& field = layout.fields[static_cast<std::size_t>(col - 1)];
    ExpectColumn(d, col, [&](int i) {
      std::string hex;
      for (std::size_t b = 0; b < length; ++b) {
        const auto byte =
            b < field.length
                ? static_cast<unsigned char>(
                      records[static_cast<std::size_t>(i) * layout.recordSize + field.offset + b])
                : 0u;
        hex += HexText(byte, 1);
      }
      return hex;
    });
  };
}

// For cases whose resulting texts have no model. They are still checked for kept neighbours, for
// agreement of the two tables, and through the save, the pane and undo.
std::function<void(const Document&)> Nothing() {
  return [](const Document&) {};
}

// Wider than all the fields of a record together, 64 bytes, so the converted texts cannot fit in
// the space the original record took.
const FieldDesc kWideHex{100, FieldType::Hex};
// Long enough for the text of every other column, the longest being an amount such as -100000.00,
// so that the way back starts from complete texts.
const FieldDesc kWideText{24, FieldType::Asciiz};

std::vector<CommandCase> ConversionCases() {
  std::vector<CommandCase> cases;
  // One entry for each column in the order of the enum, looked up by column - 1. "Name" is never
  // used but has to stay, or the entries after it would label the wrong columns.
  const char* const names[] = {"String",
                               "Unsigned",
                               "Signed",
                               "UnsignedBigEndian",
                               "SignedBigEndian",
                               "Float",
                               "FloatBigEndian",
                               "Hex",
                               "Name",
                               "Packed",
                               "Zoned",
                               "SpacedText",
                               "EbcdicText"};
  for (int col = kWord; col <= kColumns; ++col) {
    // The name column has the same type as the word column, which the loop covers, and has a case
    // of its own below.
    if (col == kName) continue;
    const std::string from = names[col - 1];
    const FieldDesc own = kFields[static_cast<std::size_t>(col - 1)];
    cases.push_back(Convert(from + "ToWideHex", col, {kWideHex}, FieldBytesInHex(col, 100)));
    cases.push_back(Convert(from + "ToWideHexAndBack", col, {kWideHex, own}, Back(col)));
    // Hex becomes a string of its bytes, which ends at a zero byte.
    if (col != kHex) {
      cases.push_back(Convert(from + "ToWideStringAndBack", col, {kWideText, own}, Back(col)));
    }
  }
  // The ids run from 1 to 1200 and so fit every type on the way, down to the two-byte field they
  // started in, which is why the original texts can be expected at the end.
  cases.push_back(Convert("UnsignedToEverySigned", kId,
                          {{8, FieldType::Signed},
                           {4, FieldType::SignedBE},
                           {4, FieldType::UnsignedBE},
                           {2, FieldType::Unsigned}},
                          Back(kId)));
  cases.push_back(Convert("FloatBigEndianToFloatAndBack", kFloatBE,
                          {{8, FieldType::Float}, {4, FieldType::FloatBE}}, Back(kFloatBE)));
  cases.push_back(Convert("SignedToFloat", kSigned, {{8, FieldType::Float}}, Back(kSigned)));
  // A five-character name leaves a zero in the sixth byte. n0123 becomes 6E3031323300 in hex, and
  // the string made from it ends at that zero, so the name comes back whole.
  cases.push_back(Convert("NameToHexToString", kName,
                          {{6, FieldType::Hex}, {12, FieldType::Asciiz}}, Back(kName)));
  cases.push_back(
      Convert("WideHexToUnsigned", kHex, {kWideHex, {4, FieldType::Unsigned}}, Nothing()));
  // The largest amount, 100000.00, has eight digits, which together with a separate sign byte fill
  // the nine bytes of the zoned step exactly. A wider range in MakeRows would need a longer field
  // here.
  cases.push_back(Convert("PackedToFloatToZonedAndBack", kPacked,
                          {{8, FieldType::Float},
                           {9, ZonedType(2, true, SignPlace::LeadingByte, CodePage::Ascii)},
                           kFields[kPacked - 1]},
                          Back(kPacked)));
  // The texts after this round trip are not modelled; what is checked is that the typed and the
  // opened table end up the same and the other columns are kept.
  cases.push_back(Convert("ZonedToWiderPackedAndBack", kZoned,
                          {{9, PackedType(4, false)}, kFields[kZoned - 1]}, Nothing()));
  cases.push_back(Convert("SignedToPackedAndBack", kSigned,
                          {{4, PackedType(0, true)}, {4, FieldType::Signed}}, Back(kSigned)));
  cases.push_back(Convert("EbcdicToSpacedTextAndBack", kEbcdic,
                          {{6, FieldType::SpacedText}, kFields[kEbcdic - 1]}, Back(kEbcdic)));
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Convert, OpenedFileCommands, ::testing::ValuesIn(ConversionCases()),
                         [](const auto& info) { return info.param.name; });

// --- Copy, cut, paste, clear; rows and columns.

// The model's text of data cells [left, right] x [top, bottom], as the clipboard takes it.
std::string ModelText(int left, int top, int right, int bottom) {
  // Tabs go between cells and a line break between rows, with none after the last. Nothing is
  // quoted, which is right only as long as no text in MakeRows has a tab, a line break or a quote.
  std::string text;
  for (int r = top; r <= bottom; ++r) {
    if (r > top) text += "\r\n";
    for (int c = left; c <= right; ++c) {
      if (c > left) text += '\t';
      text += Rows()[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    }
  }
  return text;
}

CommandCase CopyAndPaste() {
  return {"CopyManyRowsAndPasteThemFurtherDown",
          [](Document& d) {
            // The text is taken before the paste because the two areas overlap: rows 3 to 900 are
            // copied and rows 300 to 1197 are written. The rectangle is given as left, top, right,
            // bottom.
            const std::string text = SelectionText(d, {kSigned, 3, kFloat, 900});
            ASSERT_EQ(text, ModelText(kSigned, 3, kFloat, 900));
            ASSERT_TRUE(PasteText(
                            d, {kSigned, 300}, [&] { return text; }, AnswerYes)
                            .has_value());
          },
          [](const Document& d) {
            for (int c = kSigned; c <= kFloat; ++c) {
              ExpectColumn(d, c, [&](int i) {
                // The block has 900 - 3 + 1 = 898 rows. Index 299, which is row 300, takes record
                // 2, which is row 3, and index 1196 takes record 899. Rows outside the pasted
                // range keep their own record.
                const int source = i >= 299 && i < 299 + 898 ? i - 297 : i;
                return Rows()[static_cast<std::size_t>(source)][static_cast<std::size_t>(c - 1)];
              });
            }
            // A cell to the left of the pasted block, in a row the block covers, has to be
            // untouched.
            EXPECT_EQ(d.Cell(kWord, 600), Rows()[599][kWord - 1]);
          }};
}

CommandCase CutAndPaste() {
  return {"CutAStringColumnAndPasteItIntoTheNextOne",
          [](Document& d) {
            const GridRect names{kName, 1, kName, kRecords};
            // Read before the cells are cleared, as a cut has to be; afterwards the column would
            // give only empty lines.
            const std::string text = SelectionText(d, names);
            ClearCells(d, names, "cut");
            ASSERT_TRUE(PasteText(
                            d, {kWord, 1}, [&] { return text; }, AnswerYes)
                            .has_value());
          },
          [](const Document& d) {
            ExpectColumn(d, kWord,
                         [](int i) { return Rows()[static_cast<std::size_t>(i)][kName - 1]; });
            ExpectColumn(d, kName, [](int) { return std::string(); });
          }};
}

CommandCase Clear() {
  return {"ClearABlockOfStringsAndHex",
          [](Document& d) {
            // Covers 1001 rows of two columns. The model below follows only the string column; the
            // cleared hex cells are covered by the comparison of the two tables.
            ClearCells(d, {kHex, 100, kName, 1100}, "clear");
          },
          [](const Document& d) {
            ExpectColumn(d, kName, [](int i) {
              return i >= 99 && i < 1100 ? std::string()
                                         : Rows()[static_cast<std::size_t>(i)][kName - 1];
            });
          }};
}

// The model's record i (from 0) of a table whose rows are the file's through map (-1: a new row
// of default texts).
std::function<void(const Document&)> RowsFrom(std::function<int(int)> map) {
  return [=](const Document& d) {
    // The argument -1 asks the map for the change in count instead of a source record. A map
    // giving -3 there means 1200 + 3 = 1203 records, and one giving 700 means 500.
    EXPECT_EQ(d.RowCount() - 1, kRecords - map(-1));
    int wrong = 0;
    for (int r = 1; r < d.RowCount(); ++r) {
      const int source = map(r - 1);
      for (int c = 1; c <= kColumns; ++c) {
        const std::string want =
            source < 0 ? DefaultCellText(kFields[static_cast<std::size_t>(c - 1)])
                       : Rows()[static_cast<std::size_t>(source)][static_cast<std::size_t>(c - 1)];
        wrong += d.Cell(c, r) != want;
      }
      EXPECT_EQ(d.Cell(0, r), std::to_string(r - 1));
    }
    EXPECT_EQ(wrong, 0) << "cells other than expected";
  };
}

std::vector<CommandCase> TableCases() {
  std::vector<CommandCase> cases = {CopyAndPaste(), CutAndPaste(), Clear()};
  // map(-1) tells how many records the table lost (negative: gained).
  cases.push_back(
      {"InsertRows", [](Document& d) { (void)InsertRows(d, 500, 3); }, RowsFrom([](int i) {
         // The new rows 500 to 502 have the indexes 499 to 501 and no source record. Index 502
         // then shows record 499, which stood in row 500 before.
         return i == -1 ? -3 : i < 499 ? i : i < 502 ? -1 : i - 3;
       })});
  // Rows 10 to 709 go, so index 9 shows record 709, and each later row shows the record 700
  // further on.
  cases.push_back({"DeleteRows", [](Document& d) { (void)DeleteRows(d, 10, 700); },
                   RowsFrom([](int i) { return i == -1 ? 700
                                               : i < 9 ? i
                                                       : i + 700; })});
  cases.push_back({"MoveRowDown", [](Document& d) { MoveRow(d, 2, 1100); }, RowsFrom([](int i) {
                     // Row 2 ends up as row 1100. Index 1099 shows record 1, indexes 1 to 1098
                     // each show the record after their own, and the rows outside stay.
                     return i == -1 ? 0 : i < 1 || i > 1099 ? i : i == 1099 ? 1 : i + 1;
                   })});
  cases.push_back({"MoveRowUp", [](Document& d) { MoveRow(d, 1150, 20); }, RowsFrom([](int i) {
                     // The mirror of the move down: index 19 shows record 1149, and indexes 20 to
                     // 1149 each show the record before their own.
                     return i == -1 ? 0 : i < 19 || i > 1149 ? i : i == 19 ? 1149 : i - 1;
                   })});
  cases.push_back(
      {"InsertColumns", [](Document& d) { (void)InsertColumns(d, kSigned, 2); },
       [](const Document& d) {
         // The data columns, the row number column and the two inserted ones: 13 + 1 + 2 = 16.
         ASSERT_EQ(d.ColCount(), kColumns + 3);
         ExpectColumn(d, kSigned, [](int) { return std::string(); });
         for (int c = kSigned; c <= kColumns; ++c) {
           ExpectColumn(d, c + 2, [&](int i) {
             return Rows()[static_cast<std::size_t>(i)][static_cast<std::size_t>(c - 1)];
           });
         }
       }});
  cases.push_back(
      {"DeleteColumns", [](Document& d) { (void)DeleteColumns(d, kId, 3); },
       [](const Document& d) {
         // Out of 14 columns with the row numbers, three are gone. These are the id and the two
         // after it, so the big-endian signed column moves from 5 to 2, and so on with c - 3.
         ASSERT_EQ(d.ColCount(), kColumns - 2);
         for (int c = kSignedBE; c <= kColumns; ++c) {
           ExpectColumn(d, c - 3, [&](int i) {
             return Rows()[static_cast<std::size_t>(i)][static_cast<std::size_t>(c - 1)];
           });
         }
       }});
  cases.push_back({"MoveColumn", [](Document& d) { MoveColumn(d, kHex, kWord); },
                   [](const Document& d) {
                     EXPECT_EQ(*d.FieldOfColumn(kWord), kFields[kHex - 1]);
                     ExpectColumn(d, kWord, [](int i) {
                       return Rows()[static_cast<std::size_t>(i)][kHex - 1];
                     });
                     // Moving the hex column to the front shifts the ones it passed to the right
                     // by one, so its old place now shows the float column that stood before it.
                     ExpectColumn(d, kHex, [](int i) {
                       return Rows()[static_cast<std::size_t>(i)][kFloatBE - 1];
                     });
                   }});
  cases.push_back({"EditThenSortByTheEditedColumn",
                   [](Document& d) {
                     // The sort has to go by the edited text and not by the bytes still in the
                     // file. The edit comes out first as long as no record has 000000, to be kept
                     // in mind when the seed or the hex range changes.
                     d.WriteEditedCell(kHex, 700, "000001");
                     d.CommitEditedCell();
                     ASSERT_TRUE(SortRecords(d, {kHex}, kUp));
                   },
                   [](const Document& d) { EXPECT_EQ(d.Cell(kHex, 1), "000001"); }});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, OpenedFileCommands, ::testing::ValuesIn(TableCases()),
                         [](const auto& info) { return info.param.name; });

// --- Statistics of each type: the figures over every record, as the model counts them.

class OpenedFileStatistics : public TypedAndOpened, public ::testing::WithParamInterface<int> {};

TEST_P(OpenedFileStatistics, AreTheSameTextsFigures) {
  const int col = GetParam();
  // The figures of the opened table are compared with those of the typed one, and the ones the
  // texts can tell directly also with a plain count over the rows.
  const ColumnReport report = ReportColumn(opened, col);
  const ColumnReport typedReport = ReportColumn(typed, col);
  const ColumnFigures& f = report.figures;
  const ColumnFigures& t = typedReport.figures;
  EXPECT_EQ(f.records, static_cast<std::uint64_t>(kRecords));
  EXPECT_EQ(f.records, t.records);
  EXPECT_EQ(f.empty, t.empty);
  EXPECT_EQ(f.distinct, t.distinct);
  EXPECT_EQ(f.numbers, t.numbers);
  EXPECT_EQ(f.min, t.min);
  EXPECT_EQ(f.max, t.max);
  EXPECT_EQ(f.sum, t.sum);
  EXPECT_EQ(f.mean, t.mean);
  EXPECT_EQ(f.shortest, t.shortest);
  EXPECT_EQ(f.longest, t.longest);
  EXPECT_EQ(f.top, t.top);
  EXPECT_EQ(report.histogram, typedReport.histogram);

  std::set<std::string> distinct;
  std::string least;
  std::string most;
  for (const auto& row : Rows()) {
    const std::string& text = row[static_cast<std::size_t>(col - 1)];
    distinct.insert(text);
    const FieldDesc& field = kFields[static_cast<std::size_t>(col - 1)];
    // Placed after the insertion: nan counts as a distinct text but takes no part in the smallest
    // and largest. Minus infinity does take part.
    if (text == "nan") continue;
    // An empty string stands for "nothing yet". That works because numeric columns have no empty
    // texts, and only for those are the two results compared below.
    if (least.empty() || ModelCompare(field, text, least, kUp) < 0) least = text;
    if (most.empty() || ModelCompare(field, text, most, kUp) > 0) most = text;
  }
  EXPECT_EQ(f.distinct, distinct.size());
  if (f.numeric) {
    EXPECT_EQ(f.min, least);
    EXPECT_EQ(f.max, most);
  }
  // Requires the report to treat as numeric exactly the types that the models compare as numbers.
  EXPECT_EQ(f.numeric, !IsText(kFields[static_cast<std::size_t>(col - 1)]));
}

// The end of the range is exclusive, hence the + 1 to include the last column.
INSTANTIATE_TEST_SUITE_P(EachType, OpenedFileStatistics, ::testing::Range(1, kColumns + 1));

// --- Find: the same cell as a scan of the model finds.

struct FindCase {
  const char* name;
  std::string text;
  SearchOptions options;
  GridCell from;
  SearchDirection direction;
};

class OpenedFileFind : public TypedAndOpened, public ::testing::WithParamInterface<FindCase> {};

TEST_P(OpenedFileFind, FindsWhatAScanOfTheTextsFinds) {
  const FindCase& c = GetParam();
  const CellMatcher matcher(c.text, c.options);
  // The model: cells in reading order after from (before it, backwards), from itself last.
  const int cells = kRecords * kColumns;
  // Cells are numbered from 0 along the rows, so {5, 600}, column first, is 599 * 13 + 4 = 7791.
  // The loop takes one step for each of the 15600 cells and so reaches the starting cell itself
  // last.
  const int at = (c.from.row - 1) * kColumns + c.from.col - 1;
  std::optional<GridCell> want;
  for (int step = 1; step <= cells && !want; ++step) {
    // In C++ the remainder of a negative number is negative, so a full round is added before the
    // second remainder. Going backwards from cell 0 the first step gives -1, which becomes 15599,
    // the last cell of the last row.
    const int i =
        ((c.direction == SearchDirection::Forward ? at + step : at - step) % cells + cells) % cells;
    const GridCell cell{i % kColumns + 1, i / kColumns + 1};
    if (matcher.Matches(
            Rows()[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.col - 1)]))
      want = cell;
  }
  // A case without a match would prove nothing about position, and the result is dereferenced
  // below, so it ends the test here.
  ASSERT_TRUE(want) << "the case finds nothing";
  for (const Document* document : {&typed, &opened}) {
    const auto found = FindCell(*document, matcher, c.from, c.direction, AllDataColumns(*document));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cell, *want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenedFileFind,
    ::testing::Values(
        FindCase{"PlainForward", "n1199", {}, {1, 1}, SearchDirection::Forward},
        FindCase{"PlainBackwardWrapping", "n0000", {}, {1, 1}, SearchDirection::Backward},
        FindCase{"CaseMatters", "Apple", {.matchCase = true}, {5, 600}, SearchDirection::Forward},
        FindCase{"RegularExpression",
                 "^-1\\d\\.125$",
                 {.regularExpression = true},
                 {1, 1100},
                 SearchDirection::Forward},
        FindCase{"RegularExpressionOnHex",
                 "^FF",
                 {.regularExpression = true},
                 {9, 1200},
                 SearchDirection::Backward}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Comparison with the file as it was, by position and by a string key.

class OpenedFileComparison : public TypedAndOpened, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenedFileComparison, FindsTheCellsThatChanged) {
  const bool byKey = GetParam();
  const std::string other = Path("other.bin");
  // The original texts again in a separate file, so that the one edit made below is the only
  // difference in content to be found.
  WriteRecords(other, kFields, Rows());
  for (Document* document : {&typed, &opened}) {
    SCOPED_TRACE(document == &typed ? "typed" : "opened");
    // By name, the records are the same whatever their order.
    if (byKey) {
      // Moves nearly every record away from its position in the other file. Only matching by name
      // can then still report a single difference.
      ASSERT_TRUE(SortRecords(*document, {kName}, kDown));
    }
    // The names run from n0000 to n1199 without repeats, so a descending sort always brings n1199
    // to the top.
    const int row = byKey ? 1 : 400;  // the record of name n1199 after the sort
    // The original texts in this column all end in .25, so 0.5 is a real change whichever record
    // is hit.
    document->WriteEditedCell(kFloatBE, row, "0.5");
    document->CommitEditedCell();
    // The key is given as a column index from 0, unlike the table's column numbers. An empty
    // RecordMatching pairs records by position.
    TableComparison comparison(other, byKey ? RecordMatching{kName - 1} : RecordMatching{});
    comparison.Run(*document, HeaderItems{});
    EXPECT_EQ(comparison.Summary(), "1 records differ, 0 only here, 0 only there");
    const std::string* was = comparison.OtherText(kFloatBE, row);
    ASSERT_NE(was, nullptr);
    // After the sort, the row no longer tells which record was edited, so the original is looked
    // up by its name. By position, row 400 is simply record 399.
    const int record =
        byKey
            ? static_cast<int>(std::find_if(Rows().begin(), Rows().end(),
                                            [](const auto& r) { return r[kName - 1] == "n1199"; }) -
                               Rows().begin())
            : row - 1;
    EXPECT_EQ(*was, Rows()[static_cast<std::size_t>(record)][kFloatBE - 1]);
    // The rectangle spans all data cells, so this shows that the edited cell is reported and no
    // other one.
    EXPECT_EQ(comparison.ChangedIn({1, 1, kColumns, kRecords}).size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(ByPositionAndByKey, OpenedFileComparison, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByName" : "ByPosition"; });

// --- A string field's bytes after its zero: the pane, the comparison and the save agree.

TEST_F(TypedAndOpened, BytesAfterAStringsZeroAreTheSameInThePaneTheComparisonAndTheSave) {
  std::string file = ReadFile(Path("records.bin"));
  const RecordLayout layout = LayoutOf(kFields);
  // Record index 700 is table row 701, which the checks below use.
  const std::size_t at = 700 * layout.recordSize + layout.fields[kName - 1].offset;
  // The length 6 is given explicitly, because a string made from the literal alone would end at
  // the first zero. Exactly the field's six bytes are replaced, so all later records stay in
  // place.
  file.replace(at, 6, std::string("ab\0cd\0", 6));
  WriteFile(Path("zero.bin"), file);
  Document document;
  OpenRecordFile(document, Path("zero.bin"), kFields);
  EXPECT_EQ(document.Cell(kName, 701), "ab");
  const EncodedRow pane = EncodeRow(document, 701);
  EXPECT_EQ(std::string(pane.bytes.begin(), pane.bytes.end()),
            file.substr(700 * layout.recordSize, layout.recordSize));
  EXPECT_EQ(SavedBytes(document, "zero-saved.bin"), file);
  // Against the file itself, nothing differs.
  TableComparison comparison(Path("zero.bin"), RecordMatching{});
  comparison.Run(document, HeaderItems{});
  EXPECT_TRUE(comparison.Empty()) << comparison.Summary();
}

// --- Files opened one after another into the same table each show their own records.

TEST(OpenedFilesInTurn, EachShowsItsOwnRecordsNotThoseOfAFileOpenedBefore) {
  // Declared first so that it is in force before the document exists and until after it is gone.
  const OneRowCache oneRow;
  const TempDir dir("recedit-opened");
  const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz}, {4, FieldType::Unsigned}};
  Document document;
  for (int file = 0; file < 12; ++file) {
    SCOPED_TRACE(file);
    TableRows rows;
    for (int r = 0; r < 40; ++r) rows.push_back({"file" + std::to_string(file), std::to_string(r)});
    // Three names are used in turn, so from the fourth round on a path comes back with different
    // records of the same size and count; anything remembered by path would then show old texts.
    // The file written is never the one the document has open, which has the name of the round
    // before.
    const std::string path = (dir.path / ("f" + std::to_string(file % 3) + ".bin")).string();
    WriteRecords(path, fields, rows);
    OpenRecordFile(document, path, fields);
    // Every other file is opened and left unread, so that the next one comes while the rows
    // read last are still those of the file before.
    if (file % 2 == 1) continue;
    EXPECT_EQ(document.Cell(1, 1), rows[0][0]);
    EXPECT_EQ(document.Cell(1, 40), rows[39][0]);
    EXPECT_EQ(document.Cell(2, 40), "39");
    // An edit of a row keeps the other texts of this file's record.
    document.WriteEditedCell(2, 20, "7");
    document.CommitEditedCell();
    EXPECT_EQ(document.Cell(1, 20), rows[19][0]);
  }
}

// --- A column of short records widened to wide hex: its texts outgrow what the record gave.

TEST(OpenedShortRecords, WidenedToWideHexKeepTheirOtherTextsAndSaveAsTyped) {
  const OneRowCache oneRow;
  const TempDir dir("recedit-opened");
  // Records of only four bytes, which grow to 103 once the first column is 100 bytes wide. The
  // longest text, t96, fills its three bytes without a closing zero.
  const std::vector<FieldDesc> fields = {{1, FieldType::Unsigned}, {3, FieldType::Asciiz}};
  TableRows rows;
  for (int r = 0; r < kRecords; ++r)
    rows.push_back({std::to_string(r % 256), "t" + std::to_string(r % 97)});
  Document typed;
  Document opened;
  MakeTable(typed, TableSource::Typed, fields, rows, "");
  MakeTable(opened, TableSource::Opened, fields, rows, (dir.path / "short.bin").string());
  for (Document* document : {&typed, &opened}) {
    ASSERT_FALSE(ConvertColumns(*document, 1, 1, FieldType::Hex, 100, AnswerYes).has_value());
  }
  int wrong = 0;
  for (int r = 1; r <= kRecords; ++r) {
    // The other column's text is taken first, then the wide one decoded beside it.
    const std::string_view other = opened.Cell(2, r);
    const std::string_view wide = opened.Cell(1, r);
    wrong += other != rows[static_cast<std::size_t>(r - 1)][1];
    // A hundred bytes give 200 digits. Size and content are checked together, so a row counts once
    // here however it is wrong.
    wrong += wide.size() != 200 || wide != typed.Cell(1, r);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(SameCells(AllCells(opened), AllCells(typed)));
  WriteRecordFile((dir.path / "opened.bin").string(), HeaderItems{}, opened);
  WriteRecordFile((dir.path / "typed.bin").string(), HeaderItems{}, typed);
  EXPECT_EQ(ReadFile((dir.path / "opened.bin").string()),
            ReadFile((dir.path / "typed.bin").string()));
  // Row 500 starts after 499 records of 100 + 3 bytes. The opened table's pane is compared with
  // the file saved from the typed one, which ties the two tables together once more.
  const EncodedRow pane = EncodeRow(opened, 500);
  EXPECT_EQ(std::string(pane.bytes.begin(), pane.bytes.end()),
            ReadFile((dir.path / "typed.bin").string()).substr(499 * 103, 103));
}

}  // namespace
}  // namespace recedit::testing
