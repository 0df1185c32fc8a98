/*
 * Compares pairs of binary record files and pairs of layouts, and checks the exact differences
 * reported. Rows of texts, or raw bytes, are written to files without a header, opened through
 * RecordFileReader and RecordsOfFile, and handed to CompareRecords, whose callback turns each
 * difference into one line of text. Without a key, records are paired by position; with one, by
 * the value of that field. The expected lists fix the order as well: differences follow the
 * records of the first file, and records found only in the second file come after them.
 */
#include "record_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exception.h"
#include "file_records.h"
#include "record_bytes.h"
#include "record_file_reader.h"
#include "temp_dir.h"

namespace recedit {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The fields of most cases: a 4-byte unsigned key, a string, a float.
const std::vector<FieldDesc> kFields = {
    {4, FieldType::Unsigned}, {6, FieldType::Asciiz}, {4, FieldType::Float}};

// GoogleTest builds a new fixture for each test, so the tests can all name their files "a" and "b"
// and still have their own temporary directory object.
class RecordCompareTest : public ::testing::Test {
 protected:
  // A file of records without a header.
  std::string Write(const char* name, const Rows& rows,
                    const std::vector<FieldDesc>& fields = kFields) {
    // The rows are texts and get encoded by the same fields the reader is given later, so what a
    // case writes as "0.5" is stored as the bytes of a float.
    return WriteBytes(name, testing::EncodedRecords(fields, rows));
  }
  std::string WriteBytes(const char* name, const std::string& bytes) {
    const std::string path = (temp_.path / name).string();
    testing::WriteFile(path, bytes);
    return path;
  }
  // Every difference as a line: "changed 1 1 2 a b", "only-a 3", "only-b 4" (from 1).
  static std::vector<std::string> Differences(const std::string& a, const std::string& b,
                                              std::optional<std::size_t> key = std::nullopt,
                                              const std::vector<FieldDesc>& fields = kFields) {
    // The file has no field table, so the reader learns the record size from these fields. With
    // kFields a record takes 4 + 6 + 4 = 14 bytes.
    const auto recordsA =
        RecordsOfFile(std::make_shared<RecordFileReader>(a, HeaderItems{}, fields), fields);
    const auto recordsB =
        RecordsOfFile(std::make_shared<RecordFileReader>(b, HeaderItems{}, fields), fields);
    std::vector<std::string> lines;
    // The key is a field index from 0, unlike the numbers in the lines, which are from 1. An empty
    // key compares by position.
    CompareRecords(*recordsA, *recordsB, LayoutOf(fields), {key}, [&](const RecordDifference& d) {
      switch (d.kind) {
        case DifferenceKind::Changed:
          // One line stands for one differing field, so a pair of records that differs in two
          // fields gives two lines. The texts are copied here, which lets the lines outlive the
          // difference passed to the callback.
          lines.push_back("changed " + std::to_string(d.recordA + 1) + " " +
                          std::to_string(d.recordB + 1) + " " + std::to_string(d.field + 1) + " " +
                          std::string(d.textA) + " " + std::string(d.textB));
          break;
        case DifferenceKind::OnlyA:
          lines.push_back("only-a " + std::to_string(d.recordA + 1));
          break;
        case DifferenceKind::OnlyB:
          lines.push_back("only-b " + std::to_string(d.recordB + 1));
          break;
      }
    });
    return lines;
  }
  testing::TempDir temp_{"recedit-compare"};
};

using Lines = std::vector<std::string>;

// The keys are distinct, so pairing by position and by key 0 agree as long as no record is moved,
// added or dropped.
const Rows kRows = {{"1", "ab", "0.5"}, {"2", "cd", "1"}, {"3", "ef", "2"}, {"4", "gh", "3"}};

// Two files without records are compared as well, by position and by key, since there the
// comparison has nothing to read on either side.
TEST_F(RecordCompareTest, IdenticalFilesHaveNoDifferencesEitherWay) {
  const std::string a = Write("a", kRows);
  const std::string b = Write("b", kRows);
  EXPECT_EQ(Differences(a, b), Lines{});
  EXPECT_EQ(Differences(a, b, 0), Lines{});
  const std::string none = Write("none", {});
  EXPECT_EQ(Differences(none, none), Lines{});
  EXPECT_EQ(Differences(none, none, 1), Lines{});
}

// Row 3, column 1 from 0 is reported as record 4, field 2. The key is left as it was, so both ways
// of pairing give the same line.
TEST_F(RecordCompareTest, OneChangedCellInTheLastRecord) {
  Rows changed = kRows;
  changed[3][1] = "gx";
  const std::string a = Write("a", kRows);
  const std::string b = Write("b", changed);
  EXPECT_EQ(Differences(a, b), Lines{"changed 4 4 2 gh gx"});
  EXPECT_EQ(Differences(a, b, 0), Lines{"changed 4 4 2 gh gx"});
}

// The shared records are equal, so just the surplus is reported. Swapping the arguments turns the
// same records from only-a into only-b.
TEST_F(RecordCompareTest, FilesOfDifferentLengthsByPosition) {
  const std::string a = Write("a", kRows);
  const std::string b = Write("b", {kRows[0], kRows[1]});
  EXPECT_EQ(Differences(a, b), (Lines{"only-a 3", "only-a 4"}));
  EXPECT_EQ(Differences(b, a), (Lines{"only-b 3", "only-b 4"}));
}

TEST_F(RecordCompareTest, RecordsInsertedAndDeletedInTheMiddleByKey) {
  // b lost key 2 and gained key 9 between 3 and 4; key 3 changed its string.
  const std::string a = Write("a", kRows);
  const std::string b =
      Write("b", {{"1", "ab", "0.5"}, {"3", "EF", "2"}, {"9", "new", "7"}, {"4", "gh", "3"}});
  // Record 2 of a has no partner, record 3 meets record 2 of b, and records 1 and 4 find equal
  // partners and give no line. Record 3 of b, left without a partner, is reported last.
  EXPECT_EQ(Differences(a, b, 0), (Lines{"only-a 2", "changed 3 2 2 ef EF", "only-b 3"}));
  // With the files swapped the list follows b: key 3 is its record 2 and key 9 its record 3, so
  // the changed line now comes first.
  EXPECT_EQ(Differences(b, a, 0), (Lines{"changed 2 3 2 EF ef", "only-a 3", "only-b 2"}));
}

// Key 5 is in records 1 and 3 of a and in records 1, 2 and 3 of b. The first pairs with the first
// (x1 and x1, no line), the second with the second (x2 and X2), and the third of b is left over.
// Key 7 pairs record 2 of a with record 4 of b although their positions differ.
TEST_F(RecordCompareTest, DuplicateKeysArePairedInOrder) {
  const std::string a = Write("a", {{"5", "x1", "0"}, {"7", "y", "0"}, {"5", "x2", "0"}});
  const std::string b =
      Write("b", {{"5", "x1", "0"}, {"5", "X2", "0"}, {"5", "x3", "0"}, {"7", "y", "0"}});
  EXPECT_EQ(Differences(a, b, 0), (Lines{"changed 3 2 2 x2 X2", "only-b 3"}));
}

TEST_F(RecordCompareTest, KeysMatchOnTheirTextsAndOnEveryByteOfLongKeys) {
  // Records take 12 + 1 = 13 bytes. The strings below give that length outright, because a string
  // built from a plain literal would end at the first zero byte.
  const std::vector<FieldDesc> fields = {{12, FieldType::Asciiz}, {1, FieldType::Unsigned}};
  // A string's bytes after its end are no part of its text, as key or as field.
  const std::string a =
      WriteBytes("a", std::string("abc\0zzzzzzzz\x01", 13) + std::string("abcdefghijk1\x02", 13));
  const std::string b = WriteBytes(
      "b", std::string("abcdefghijk2\x02", 13) + std::string("abc\0\0\0\0\0\0\0\0\0\x01", 13));
  // Record 1 of a and record 2 of b both have the key "abc", whatever follows the zero, and the
  // same number, so they give no line. The other two keys differ in their twelfth byte alone; a
  // comparison of just the first bytes would pair them.
  EXPECT_EQ(Differences(a, b, 0, fields), (Lines{"only-a 2", "only-b 1"}));
  // By position both pairs differ in both fields, which gives four lines, ordered by record and
  // then by field.
  EXPECT_EQ(Differences(a, b, std::nullopt, fields),
            (Lines{"changed 1 1 1 abc abcdefghijk2", "changed 1 1 2 1 2",
                   "changed 2 2 1 abcdefghijk1 abc", "changed 2 2 2 2 1"}));
}

// Float fields differ when their bytes do, and show as they differ.
struct FloatCase {
  // Both texts are encoded into the files and also expected back in the reported line, so each
  // must be written just as the comparison shows it.
  std::string a;
  std::string b;
  bool differ;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RecordCompareTest.
class FloatBytes : public RecordCompareTest, public ::testing::WithParamInterface<FloatCase> {};

// The key "1" is the same in both files, so pairing by key 0 must give the same result as pairing
// by position. For the first case that is "changed 1 1 3 -0 0".
TEST_P(FloatBytes, CountByTheirBytes) {
  const FloatCase& c = GetParam();
  const std::string a = Write("a", {{"1", "", c.a}});
  const std::string b = Write("b", {{"1", "", c.b}});
  const Lines expected = c.differ ? Lines{"changed 1 1 3 " + c.a + " " + c.b} : Lines{};
  EXPECT_EQ(Differences(a, b), expected);
  EXPECT_EQ(Differences(a, b, 0), expected);
}

// Comparing the numbers would get two of these wrong: -0 equals 0 although the sign bits differ,
// and a NaN is unequal to itself although the bytes are the same.
INSTANTIATE_TEST_SUITE_P(RecordCompare, FloatBytes,
                         ::testing::Values(FloatCase{"-0", "0", true},
                                           FloatCase{"nan", "nan(0x7fc00001)", true},
                                           FloatCase{"nan", "-nan", true},
                                           FloatCase{"nan(0x7fc00002)", "nan(0x7fc00002)", false},
                                           FloatCase{"0.1", "0.1", false}));

// Key index 2 is the float. -0 and 0 find no partner although they are equal as numbers, while the
// two NaNs have the same bytes and pair up.
TEST_F(RecordCompareTest, FloatKeysMatchByTheirBytes) {
  const std::string a = Write("a", {{"1", "a", "-0"}, {"2", "b", "nan"}});
  const std::string b = Write("b", {{"1", "a", "0"}, {"2", "b", "nan"}});
  EXPECT_EQ(Differences(a, b, 2), (Lines{"only-a 1", "only-b 1"}));
}

// Number keys of every kind pair on equal values whatever order either file holds them in.
struct NumberKeyCase {
  FieldDesc key;
  // They must be distinct, or pairing duplicates in order would change the expected lines. The
  // first is left out of b.
  std::vector<std::string> values;  // five; b holds the last four backwards, the extra among them
  // It must differ from each of the values, so that the record holding it has no partner in a.
  std::string extra;
};

class NumberKeys : public RecordCompareTest, public ::testing::WithParamInterface<NumberKeyCase> {};

// The leading string names each record, so a wrong pair shows up as a changed name. The first
// record of a has no partner, "b" meets "B" in the last record of b, the extra stays alone at
// record 3, and c, d and e match fully. The lines are the same for each kind of key.
TEST_P(NumberKeys, PairInAnyOrder) {
  const NumberKeyCase& c = GetParam();
  const std::vector<FieldDesc> fields = {{2, FieldType::Asciiz}, c.key};
  const auto& v = c.values;
  const std::string a =
      Write("a", {{"a", v[0]}, {"b", v[1]}, {"c", v[2]}, {"d", v[3]}, {"e", v[4]}}, fields);
  const std::string b =
      Write("b", {{"e", v[4]}, {"d", v[3]}, {"x", c.extra}, {"c", v[2]}, {"B", v[1]}}, fields);
  EXPECT_EQ(Differences(a, b, 1, fields), (Lines{"only-a 1", "changed 2 5 1 b B", "only-b 3"}));
}

// Several values lie at the ends of their range: 18446744073709551615 is the largest in 8 unsigned
// bytes, 16777215 in 3, and -32768 and 32767 bound 2 signed bytes. In the 4-byte float case,
// treating -0 and 0 as one key would pair c of a with d of b, the first of the two that b holds,
// and add changed lines.
INSTANTIATE_TEST_SUITE_P(
    RecordCompare, NumberKeys,
    ::testing::Values(
        NumberKeyCase{{4, FieldType::Unsigned}, {"7", "256", "1", "65536", "3"}, "2"},
        NumberKeyCase{
            {8, FieldType::Unsigned}, {"7", "18446744073709551615", "1", "4294967296", "0"}, "9"},
        NumberKeyCase{{1, FieldType::Unsigned}, {"7", "255", "1", "128", "0"}, "9"},
        NumberKeyCase{{4, FieldType::Signed}, {"7", "-1", "300", "-300", "0"}, "-2"},
        NumberKeyCase{{2, FieldType::SignedBE}, {"7", "-1", "300", "-32768", "32767"}, "1"},
        NumberKeyCase{{3, FieldType::UnsignedBE}, {"7", "65536", "1", "16777215", "0"}, "9"},
        NumberKeyCase{{4, FieldType::Float}, {"7", "-0.5", "-0", "0", "inf"}, "-inf"},
        NumberKeyCase{{8, FieldType::FloatBE}, {"7", "-1e300", "nan", "-0", "1e-300"}, "0"}));

// The first thing that keeps two layouts apart.
struct LayoutCase {
  std::vector<FieldDesc> a;
  std::vector<FieldDesc> b;
  // It is empty when the layouts agree. Field numbers in it count from 1.
  std::string difference;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, NameTheirFirstDifference) {
  EXPECT_EQ(LayoutDifference(LayoutOf(GetParam().a), LayoutOf(GetParam().b)),
            GetParam().difference);
}

// In the last case fields 2 and 3 both differ in length, 6 and 8 bytes and then 4 and 8, but only
// field 2 is named.
INSTANTIATE_TEST_SUITE_P(
    RecordCompare, Layouts,
    ::testing::Values(
        LayoutCase{kFields, kFields, ""},
        LayoutCase{kFields,
                   {{4, FieldType::Unsigned}, {6, FieldType::Asciiz}},
                   "the field counts differ: 3 and 2"},
        LayoutCase{kFields,
                   {{4, FieldType::Unsigned}, {6, FieldType::Asciiz}, {4, FieldType::Signed}},
                   "field 3: the types differ: Floating point and Signed integer"},
        LayoutCase{kFields,
                   {{4, FieldType::Unsigned}, {8, FieldType::Asciiz}, {8, FieldType::Float}},
                   "field 2: the lengths differ: 6 and 8 bytes"}));

TEST_F(RecordCompareTest, AFileCutShortWhileComparedByKeyIsAnError) {
  const std::string a = Write("a", kRows);
  const std::string b = Write("b", kRows);
  const auto recordsA =
      RecordsOfFile(std::make_shared<RecordFileReader>(a, HeaderItems{}, kFields), kFields);
  const auto recordsB =
      RecordsOfFile(std::make_shared<RecordFileReader>(b, HeaderItems{}, kFields), kFields);
  // The file is emptied after both readers are open, so b was opened with 4 records that can no
  // longer be read. Emptied before the open, it would simply be a file of no records, and the
  // comparison would have no reason to throw.
  testing::WriteFile(b, "");
  EXPECT_THROW(
      CompareRecords(*recordsA, *recordsB, LayoutOf(kFields), {0}, [](const RecordDifference&) {}),
      Exception);
}

}  // namespace
}  // namespace recedit
