/*
 * Feeds columns of cell texts to ColumnStatistics and compares the resulting figures with
 * independent answers: plain loops over the same texts, results worked out by hand, and Python's
 * exact float sum. FiguresOf covers the short columns by adding the texts in order and then asking
 * for the figures. The two tests that pass the exact limit add their values directly and check
 * estimates against true counts kept on the side. The last test covers the histogram, which sorts
 * numbers into bins through a ValueOrder.
 */
#include "column_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "float_field.h"
#include "integer_field.h"
#include "temp_dir.h"

namespace recedit {
namespace {

ColumnFigures FiguresOf(FieldDesc field, const std::vector<std::string>& texts) {
  // The statistics receive the descriptor by address, so the parameter has to outlive them, which
  // it does until the return.
  ColumnStatistics statistics(&field);
  for (const std::string& text : texts) statistics.Add(text);
  return statistics.Figures();
}

std::string Decimal(Int128 value) {
  if (value == 0) return "0";
  std::string digits;
  const bool negative = value < 0;
  while (value != 0) {
    const int digit = static_cast<int>(value % 10);
    // The remainder of a negative value is zero or negative, so the sign is turned digit by digit:
    // -25 gives -5, then -2, and so "-25". Negating the whole value first would overflow for the
    // lowest 128-bit number.
    digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    value /= 10;
  }
  return negative ? "-" + digits : digits;
}

std::string FloatText(double value) {
  char buf[kFloatTextRoom];
  return std::string(FormatFloat(std::bit_cast<std::uint64_t>(value), 8, buf));
}

// The count, distinct and most frequent values by a plain loop over the texts.
void ExpectCountsOf(const std::vector<std::string>& texts, const ColumnFigures& f) {
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> seen;  // count, first
  std::uint64_t empty = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The index is stored only when the text is new, so it stays that of the first record holding
    // it. An empty text is counted like any other, which makes a column of blanks have one
    // distinct value.
    auto [it, added] = seen.try_emplace(texts[i], 0, i);
    ++it->second.first;
    if (texts[i].empty()) ++empty;
  }
  EXPECT_EQ(f.records, texts.size());
  EXPECT_EQ(f.empty, empty);
  EXPECT_EQ(f.distinct, seen.size());
  EXPECT_FALSE(f.distinctEstimated);
  std::vector<FrequentValue> all;
  for (const auto& [text, cf] : seen) all.push_back({text, cf.first, cf.second});
  std::stable_sort(all.begin(), all.end(), [](const FrequentValue& a, const FrequentValue& b) {
    // More frequent values come first, and equal counts are ordered by first appearance. No two
    // texts share a first index, so the order is fully determined.
    return a.count != b.count ? a.count > b.count : a.first < b.first;
  });
  all.resize(std::min<std::size_t>(all.size(), 10));
  EXPECT_EQ(f.top, all);
}

class IntegerWidths : public ::testing::TestWithParam<std::tuple<std::uint16_t, bool>> {};

TEST_P(IntegerWidths, FiguresOfTheExtremesMatchAPlainLoop) {
  const auto [length, isSigned] = GetParam();
  const IntegerValue low = IntegerLimit(length, isSigned, false);
  const IntegerValue high = IntegerLimit(length, isSigned, true);
  char buf[kIntegerTextRoom];
  const std::string lowText(FormatInteger(low, buf));
  const std::string highText(FormatInteger(high, buf));
  std::vector<std::string> texts;
  // Gives 25 times the highest value, 9 times the lowest and 16 times 1. For one signed byte the
  // sum is 25 * 127 - 9 * 128 + 16 = 2039 over 50 numbers. At 8 bytes the sum no longer fits 64
  // bits, which is why it is kept in 128.
  for (int i = 0; i < 25; ++i) {
    texts.push_back(highText);
    texts.push_back(i % 3 == 0 ? lowText : "1");
  }
  texts.push_back("");
  const FieldDesc field{length, isSigned ? FieldType::Signed : FieldType::Unsigned};
  const ColumnFigures f = FiguresOf(field, texts);

  Int128 sum = 0;
  std::uint64_t numbers = 0;
  for (const std::string& text : texts) {
    const auto v = ParseInteger(text);
    if (!v) continue;
    ++numbers;
    // The magnitude is widened before it is negated, because the lowest signed 8-byte value has
    // the magnitude 2^63, which a signed 64-bit number cannot hold.
    sum += v->negative ? -static_cast<Int128>(v->magnitude) : static_cast<Int128>(v->magnitude);
  }
  ExpectCountsOf(texts, f);
  EXPECT_EQ(f.numbers, numbers);
  EXPECT_EQ(f.min, lowText);
  EXPECT_EQ(f.max, highText);
  EXPECT_EQ(f.sum, Decimal(sum));
  EXPECT_DOUBLE_EQ(std::stod(f.mean), static_cast<double>(static_cast<long double>(sum) / numbers));
}

// The upper end of the range is exclusive, so this runs widths 1 to 8, each unsigned and signed.
INSTANTIATE_TEST_SUITE_P(EveryWidth, IntegerWidths,
                         ::testing::Combine(::testing::Range<std::uint16_t>(1, 9),
                                            ::testing::Bool()));

TEST(ColumnStatistics, FloatsIgnoreNanInTheExtremesAndKeepMinusZero) {
  const std::vector<std::string> texts = {"-0",   "0",   "nan", "2.5", "-inf", "1e+300",
                                          "-nan", "0.1", "",    "0",   "7"};
  const ColumnFigures f = FiguresOf({8, FieldType::Float}, texts);
  double sum = 0;
  std::uint64_t numbers = 0;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const std::string& text : texts) {
    const auto bits = ParseFloat(text, 8);
    if (!bits) continue;
    const double v = std::bit_cast<double>(*bits);
    ++numbers;
    sum += v;
    // The range from low to high takes finite numbers only, while the min and max texts may be
    // infinite: here min is "-inf" although low is zero.
    if (!std::isnan(v) && std::isfinite(v)) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  ExpectCountsOf(texts, f);
  EXPECT_EQ(f.numbers, numbers);
  EXPECT_EQ(f.min, "-inf");
  EXPECT_EQ(f.max, "1e+300");
  EXPECT_EQ(f.sum, FloatText(sum));  // NaN takes part in the sum
  EXPECT_EQ(f.sum, "nan");
  EXPECT_TRUE(f.hasRange);
  EXPECT_EQ(f.low, low);
  EXPECT_EQ(f.high, high);
}

TEST(ColumnStatistics, MinusZeroAndZeroAreOneExtreme) {
  const ColumnFigures f = FiguresOf({4, FieldType::Float}, {"0", "-0", "0.5"});
  // "0" and "-0" compare equal as numbers, so the later one does not replace the first as the
  // minimum.
  EXPECT_EQ(f.min, "0");  // the first of the equal values
  EXPECT_EQ(f.sum, FloatText(0.0 + -0.0 + 0.5));
  EXPECT_EQ(f.mean, FloatText((0.0 + -0.0 + 0.5) / 3));
}

// Sums of floats are exact, rounded once: also where a plain sum of doubles cancels to nothing,
// or overflows on the way to a result that fits.
struct ExactSumCase {
  std::vector<std::string> texts;
  std::string sum;
  std::string mean;
};

class FloatSums : public ::testing::TestWithParam<ExactSumCase> {};

TEST_P(FloatSums, AreExactAndRoundedOnce) {
  const ExactSumCase& c = GetParam();
  const ColumnFigures f = FiguresOf({8, FieldType::Float}, c.texts);
  EXPECT_EQ(f.sum, c.sum);
  EXPECT_EQ(f.mean, c.mean);
}

// Doubles near 1e16 are 2 apart, so a plain sum loses the 1 and ends at 0 where the exact sum is
// 1. The mean is taken from the exact sum, not from its rounded text: -2e308 overflows to "-inf",
// yet divided by 4 it is -5e+307. In the other direction, 1e-323 divided by 4 is too small for a
// double and rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatSums,
    ::testing::Values(
        ExactSumCase{{"1e16", "1", "-1e16"}, "1", "0.3333333333333333"},
        ExactSumCase{{"1e308", "1e308", "-1e308"}, "1e+308", "3.333333333333333e+307"},
        ExactSumCase{{"-1e308", "-1e308", "-1e308", "1e308"}, "-inf", "-5e+307"},
        ExactSumCase{{"1.7976931348623157e+308", "1e292"}, "inf", "8.98846567431158e+307"},
        ExactSumCase{{"0.1", "0.2", "-0.3"}, "2.7755575615628914e-17", "9.25185853854297e-18"},
        ExactSumCase{{"5e-324", "5e-324", "-1e-300", "1e-300"}, "1e-323", "0"},
        ExactSumCase{{"1", "1e100", "1", "-1e100"}, "2", "0.5"},
        ExactSumCase{{"inf", "1e308", "1e308"}, "inf", "inf"},
        ExactSumCase{{"inf", "-inf", "1"}, "nan", "nan"}, ExactSumCase{{"-0", "-0"}, "0", "0"}));

// Python's math.fsum judges sums of random values whose large parts cancel.
TEST(ColumnStatistics, FloatSumsMatchPythonsFsum) {
  const recedit::testing::TempDir dir("fsum");
  std::mt19937_64 random(38);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::vector<std::vector<double>> sums(40);
  const std::string input = (dir.path / "values.txt").string();
  std::ofstream out(input);
  for (std::vector<double>& values : sums) {
    const int count = 1 + static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) {
      // The magnitudes stay within 2^900, so a few hundred terms cannot overflow a double and the
      // expected sum is finite.
      const double big = std::ldexp(unit(random), exponent(random) * 3);
      values.push_back(big);
      // Its opposite, a little off, somewhere later: what is left is far below the terms.
      if (random() % 2 == 0) values.push_back(-big * (1 + std::ldexp(unit(random), -50)));
      if (random() % 3 == 0) values.push_back(std::ldexp(unit(random), exponent(random) / 10));
    }
    std::shuffle(values.begin(), values.end(), random);
    char hex[64];
    for (const double v : values) {
      // The %a format writes a double exactly in hexadecimal, so Python adds the same values
      // without a decimal rounding in between.
      std::snprintf(hex, sizeof hex, "%a ", v);
      out << hex;
    }
    out << "\n";
  }
  out.close();
  const std::string command =
      "python3 -c 'import math,sys\nfor l in open(sys.argv[1]): "
      "print(math.fsum(float.fromhex(v) for v in l.split()).hex())' " +
      input;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  for (std::size_t round = 0; round < sums.size(); ++round) {
    SCOPED_TRACE(round);
    char line[128] = {};
    // Python prints one line for each sum, in input order. A missing line means that the script
    // stopped early, and the test ends there.
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    std::vector<std::string> texts;
    for (const double v : sums[round]) texts.push_back(FloatText(v));
    EXPECT_EQ(FiguresOf({8, FieldType::Float}, texts).sum, FloatText(std::strtod(line, nullptr)));
  }
  EXPECT_EQ(::pclose(pipe), 0);
}

TEST(ColumnStatistics, StringsGiveLengthsAndTheMostFrequent) {
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) texts.push_back("v" + std::to_string(i % 17 * (i % 5)));
  texts.push_back("");
  texts.push_back("a longer text");
  const ColumnFigures f = FiguresOf({32, FieldType::Asciiz}, texts);
  ExpectCountsOf(texts, f);
  std::size_t shortest = SIZE_MAX, longest = 0;
  for (const std::string& text : texts) {
    // Empty texts are left out of the lengths, so the shortest is 2, from texts such as "v0", and
    // not 0.
    if (text.empty()) continue;
    shortest = std::min(shortest, text.size());
    longest = std::max(longest, text.size());
  }
  EXPECT_TRUE(f.lengths);
  EXPECT_EQ(f.shortest, shortest);
  EXPECT_EQ(f.longest, longest);
  EXPECT_FALSE(f.numeric);
  EXPECT_TRUE(f.min.empty());
}

TEST(ColumnStatistics, AnEmptyColumnHasNoNumbers) {
  const ColumnFigures none = FiguresOf({4, FieldType::Unsigned}, {});
  EXPECT_EQ(none.records, 0u);
  EXPECT_EQ(none.distinct, 0u);
  EXPECT_TRUE(none.top.empty());
  // Blank cells count as records but not as numbers, so there is no sum and no range to show.
  const ColumnFigures blank = FiguresOf({4, FieldType::Signed}, {"", "", ""});
  EXPECT_EQ(blank.records, 3u);
  EXPECT_EQ(blank.empty, 3u);
  EXPECT_EQ(blank.numbers, 0u);
  EXPECT_TRUE(blank.sum.empty());
  EXPECT_FALSE(blank.hasRange);
  ExpectCountsOf({"", "", ""}, blank);
}

TEST(ColumnStatistics, ManyDistinctValuesAreEstimatedWithinTwoPercent) {
  const FieldDesc field{8, FieldType::Unsigned};
  ColumnStatistics statistics(&field);
  // One flag for each of the 2^21 values that the top 21 bits of the generator can give, which
  // keeps the true distinct count exact.
  std::vector<bool> seen(std::size_t{1} << 21);
  std::uint64_t distinct = 0;
  const std::uint64_t records = kExactDistinctLimit + kExactDistinctLimit / 2;
  std::uint64_t value = 12345;
  for (std::uint64_t i = 0; i < records; ++i) {
    value = value * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t v = value >> 43;  // 2^21 possible values: some repeat
    if (!seen[v]) ++distinct;
    seen[v] = true;
    statistics.Add(std::to_string(v));
  }
  const ColumnFigures f = statistics.Figures();
  // Repeated values lower the distinct count below the number of records, so this makes sure that
  // the exact limit was really passed before the estimate is judged.
  ASSERT_GT(distinct, kExactDistinctLimit);
  EXPECT_TRUE(f.distinctEstimated);
  const double error = std::abs(static_cast<double>(f.distinct) - static_cast<double>(distinct)) /
                       static_cast<double>(distinct);
  EXPECT_LT(error, 0.02) << f.distinct << " estimated, " << distinct << " distinct";
}

// Past the exact limit the counts come from a sketch: each is at most the stated error below the
// truth, and the values far more frequent than that error are all found, in order.
TEST(ColumnStatistics, PastTheLimitTheMostFrequentAreEstimatedWithinTheirError) {
  const FieldDesc field{8, FieldType::Unsigned};
  ColumnStatistics statistics(&field);
  std::vector<std::uint32_t> counts(std::size_t{1} << 21);
  const std::uint64_t records = kExactDistinctLimit + kExactDistinctLimit / 2;
  std::uint64_t value = 777;
  for (std::uint64_t i = 0; i < records; ++i) {
    value = value * 6364136223846793005u + 1442695040888963407u;
    // One record in 40 holds one of 5 values: thousands of each, beside values seen once or twice.
    const std::uint64_t v = i % 40 == 0 ? (value >> 61) % 5 : (value >> 43);
    ++counts[v];
    statistics.Add(std::to_string(v));
  }
  const ColumnFigures f = statistics.Figures();
  ASSERT_TRUE(f.topEstimated);
  EXPECT_LE(f.topError, records / (kFrequentCounters + 1));
  ASSERT_EQ(f.top.size(), kFrequentValueCount);
  for (const FrequentValue& top : f.top) {
    const std::uint64_t truth = counts[std::stoull(top.text)];
    // An estimate may fall short by up to topError but must not exceed the true count.
    EXPECT_LE(top.count, truth) << top.text;
    EXPECT_GE(top.count + f.topError, truth) << top.text;
  }
  std::vector<std::string> heavy;
  for (std::size_t i = 0; i < 5; ++i) heavy.push_back(f.top[i].text);
  // Sorted before comparing, so only the presence of the five among the first places is checked,
  // not which of them leads.
  std::sort(heavy.begin(), heavy.end());
  EXPECT_EQ(heavy, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST(NumberHistogram, CountsEachNumberInItsBin) {
  const FieldDesc field{2, FieldType::Unsigned};
  const ValueOrder order(&field);
  NumberHistogram histogram(order, 0, 100, 10);
  for (const char* text : {"0", "5", "9", "10", "55", "99", "100", "", "x"}) histogram.Add(text);
  // Ten bins of width 10 from 0 to 100: 0, 5 and 9 fall into the first, 10 starts the second, and
  // 55 is in the sixth. The upper end belongs to the last bin, so 99 and 100 are counted together
  // there. The empty text and "x" are not numbers and are skipped.
  const std::vector<std::uint64_t> expected = {3, 1, 0, 0, 0, 1, 0, 0, 0, 2};
  EXPECT_EQ(histogram.Bins(), expected);
}

}  // namespace
}  // namespace recedit
