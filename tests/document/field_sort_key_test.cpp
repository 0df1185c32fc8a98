// What is read from a field's bytes (the sort key, the number, the statistics) agrees with what is
// read from the text the bytes decode to, for every type.
#include "field_sort_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "column_statistics.h"
#include "field_codec.h"

namespace recedit {
namespace {

// Builds 3000 records of one field for each type, once as raw bytes and once as the texts the
// codec decodes from them, and runs each check down both paths. The texts go through ValueOrder
// and ColumnStatistics::Add, the bytes through FieldSortKey, NumberOfBytes and AddBytes, and both
// results must be equal. SetUp fills rows and texts before each test body, and record i has the
// same index in both. Types whose bytes are not read as numbers skip the number and statistics
// checks.
struct TypeCase {
  const char* name;
  FieldDesc field;
};

class BytesAndTexts : public ::testing::TestWithParam<TypeCase> {
 protected:
  static constexpr int kRecords = 3000;

  // Records of the one field, from few byte values so that values and prefixes repeat: zeros
  // (strings end early, bytes follow their end), and the bytes of NaN, infinities and -0.
  void SetUp() override {
    const FieldDesc& f = GetParam().field;
    // The seed comes from the length and the type alone, so a case draws the same bytes on each
    // run and a failure can be repeated.
    std::mt19937_64 random(f.length * 131 + static_cast<int>(f.type));
    const std::uint8_t bytes[] = {0, 0, 1, 'a', 'b', 0x7f, 0x80, 0xff};
    rows.resize(std::size_t{kRecords} * f.length);
    // Zero stands twice among the 8 entries, so about a quarter of the bytes are zero.
    for (std::uint8_t& b : rows) b = bytes[random() % std::size(bytes)];
    std::vector<char> scratch(CodecOrString(f.type).TextRoom(f.length));
    for (int i = 0; i < kRecords; ++i) {
      // One scratch buffer serves all records, so each text is copied into a string before the
      // next Decode writes over it.
      texts.emplace_back(CodecOrString(f.type).Decode(Field(i), f.length, scratch.data()));
    }
  }
  [[nodiscard]] const std::uint8_t* Field(std::size_t i) const {
    return rows.data() + i * GetParam().field.length;
  }

  std::vector<std::uint8_t> rows;
  std::vector<std::string> texts;
};

TEST_P(BytesAndTexts, TheSortKeyOrdersAsTheTextsSort) {
  const FieldDesc& f = GetParam().field;
  const ValueOrder order(&f);
  for (const SortDirection direction : {SortDirection::Ascending, SortDirection::Descending}) {
    std::vector<std::uint32_t> expected(kRecords);
    std::iota(expected.begin(), expected.end(), 0u);
    // The direction goes into the comparison instead of reversing the result, so equal texts keep
    // rising indices when descending too.
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
      return order.SortCompare(texts[a], texts[b], direction) < 0;
    });
    const FieldSortKey key(f, direction);
    std::vector<KeyedIndex> items;
    for (std::uint32_t i = 0; i < kRecords; ++i) items.push_back({key.Of(Field(i)), i});
    SortByFieldKey(items, key, rows.data(), f.length, 0);
    std::vector<std::uint32_t> got;
    for (const KeyedIndex& item : items) got.push_back(item.index);
    // Whole index lists are compared, so SortByFieldKey must also leave records of equal value in
    // rising index order, in both directions.
    EXPECT_EQ(got, expected) << (direction == SortDirection::Ascending ? "ascending"
                                                                       : "descending");
  }
}

TEST_P(BytesAndTexts, NumbersReadFromBytesAreTheNumbersOfTheTexts) {
  const FieldDesc& f = GetParam().field;
  const ValueOrder order(&f);
  if (!order.ReadsBytes()) GTEST_SKIP() << "no number";
  for (int i = 0; i < kRecords; ++i) {
    const CellNumber fromText = order.NumberOf(texts[i]);
    const CellNumber fromBytes = order.NumberOfBytes(Field(i));
    // A differing rank ends the test at this record; the checks below report and let the loop go
    // on.
    ASSERT_EQ(fromBytes.rank, fromText.rank) << texts[i];
    EXPECT_EQ(fromBytes.key, fromText.key) << texts[i];
    EXPECT_EQ(fromBytes.integer, fromText.integer) << texts[i];
    // Compared as bits, because == fails for two identical NaNs and takes -0.0 for 0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fromBytes.real),
              std::bit_cast<std::uint64_t>(fromText.real))
        << texts[i];
  }
}

TEST_P(BytesAndTexts, StatisticsOfTheBytesAreThoseOfTheTexts) {
  const FieldDesc& f = GetParam().field;
  ColumnStatistics ofTexts(&f);
  ColumnStatistics ofBytes(&f);
  if (!ofBytes.ReadsBytes()) GTEST_SKIP() << "no number";
  for (int i = 0; i < kRecords; ++i) {
    ofTexts.Add(texts[i]);
    ofBytes.AddBytes(Field(i));
  }
  const ColumnFigures a = ofTexts.Figures();
  const ColumnFigures b = ofBytes.Figures();
  EXPECT_EQ(b.distinct, a.distinct);
  EXPECT_EQ(b.min, a.min);
  EXPECT_EQ(b.max, a.max);
  EXPECT_EQ(b.sum, a.sum);
  EXPECT_EQ(b.mean, a.mean);
  EXPECT_EQ(b.top, a.top);
}

// The case name becomes the end of the test name, so gtest needs it unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    EveryType, BytesAndTexts,
    ::testing::Values(
        TypeCase{"U1", {1, FieldType::Unsigned}}, TypeCase{"U3", {3, FieldType::Unsigned}},
        TypeCase{"U8", {8, FieldType::Unsigned}}, TypeCase{"I1", {1, FieldType::Signed}},
        TypeCase{"I2", {2, FieldType::Signed}}, TypeCase{"I8", {8, FieldType::Signed}},
        TypeCase{"U3be", {3, FieldType::UnsignedBE}}, TypeCase{"I2be", {2, FieldType::SignedBE}},
        TypeCase{"F4", {4, FieldType::Float}}, TypeCase{"F8", {8, FieldType::Float}},
        TypeCase{"F8be", {8, FieldType::FloatBE}}, TypeCase{"S5", {5, FieldType::Asciiz}},
        TypeCase{"S20", {20, FieldType::Asciiz}}, TypeCase{"Hex3", {3, FieldType::Hex}},
        TypeCase{"Hex12", {12, FieldType::Hex}}, TypeCase{"Packed4", {4, PackedType(2, true)}},
        TypeCase{"Zoned6", {6, ZonedType(1, true, SignPlace::TrailingZone, CodePage::Ibm037)}},
        TypeCase{"Spaced9", {9, FieldType::SpacedText}},
        TypeCase{"Ebcdic9", {9, FieldType::Ebcdic}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit
