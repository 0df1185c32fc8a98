// The statistics chart's axes: round counts on the count axis, the column's own texts on the
// value axis, and the column named by its number and name.
#include "chart_axes.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "formatted_codec.h"

namespace recedit::testing {
namespace {

// Tables of expected results cover three functions that label a chart. The count cases pair a
// largest count with its full list of ticks. The value cases pass a field descriptor with a low
// and a high value and expect three texts: the low end, the middle and the high end.
struct TicksCase {
  std::uint64_t largest;
  std::vector<std::uint64_t> ticks;
};

class CountTicksTest : public ::testing::TestWithParam<TicksCase> {};

TEST_P(CountTicksTest, MarksRoundCountsUpToTheLargest) {
  EXPECT_EQ(CountTicks(GetParam().largest), GetParam().ticks);
}

// The expected steps are 1, 2 or 5 times a power of ten, giving at most five ticks, and the last
// tick is the first multiple that reaches the largest count. For 9, a step of 2 would need six
// ticks, so the step is 5.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountTicksTest,
    ::testing::Values(
        TicksCase{0, {0}}, TicksCase{1, {0, 1}}, TicksCase{3, {0, 1, 2, 3}},
        TicksCase{4, {0, 1, 2, 3, 4}}, TicksCase{5, {0, 2, 4, 6}}, TicksCase{7, {0, 2, 4, 6, 8}},
        TicksCase{9, {0, 5, 10}}, TicksCase{20, {0, 5, 10, 15, 20}}, TicksCase{21, {0, 10, 20, 30}},
        TicksCase{9999, {0, 5000, 10000}}, TicksCase{10000001, {0, 5000000, 10000000, 15000000}},
        TicksCase{~std::uint64_t{0} / 2, {0, 5000000000000000000, 10000000000000000000u}}));

FieldDesc Formatted(std::uint16_t length, FieldType type, std::vector<std::string_view> format) {
  FieldDesc field{length, type};
  SetDisplayFormat(field, format);
  return field;
}

TEST(ValueAxisTexts, AreTheColumnsOwnTexts) {
  const FieldDesc time = Formatted(4, FieldType::Unsigned, {"time"});
  EXPECT_EQ(ValueAxisTexts(&time, 1734468519, 1734468519 + 7200),
            (std::vector<std::string>{"2024-12-17 20:48:39", "2024-12-17 21:48:39",
                                      "2024-12-17 22:48:39"}));
  const FieldDesc price = Formatted(4, FieldType::SignedBE, {"scale", "2"});
  // The middle of -1999 and 1000 is -499.5, which an integer column shows as -500, scaled to
  // -5.00.
  EXPECT_EQ(ValueAxisTexts(&price, -1999, 1000),
            (std::vector<std::string>{"-19.99", "-5.00", "10.00"}));
  const FieldDesc mode = Formatted(1, FieldType::Unsigned, {"enum", "off=0", "on=1"});
  // The value 2 has no name in this enum, so its number is expected.
  EXPECT_EQ(ValueAxisTexts(&mode, 0, 2), (std::vector<std::string>{"off", "on", "2"}));
  const FieldDesc plain{2, FieldType::Unsigned};
  EXPECT_EQ(ValueAxisTexts(&plain, 0, 65535), (std::vector<std::string>{"0", "32768", "65535"}));
  const FieldDesc real{8, FieldType::Float};
  EXPECT_EQ(ValueAxisTexts(&real, -0.5, 1e30),
            (std::vector<std::string>{"-0.5", "5e+29", "1e+30"}));
  // Without a descriptor the middle stays 1.5 instead of becoming a whole number.
  EXPECT_EQ(ValueAxisTexts(nullptr, 1, 2), (std::vector<std::string>{"1", "1.5", "2"}));
}

TEST(ColumnCaption, NamesTheColumnByNumberAndName) {
  const FieldDesc named{4, FieldType::Unsigned, "price"};
  const FieldDesc unnamed{4, FieldType::Unsigned};
  EXPECT_EQ(ColumnCaption(3, &named), "2 (price)");
  EXPECT_EQ(ColumnCaption(3, &unnamed), "2");
  EXPECT_EQ(ColumnCaption(1, nullptr), "0");
}

}  // namespace
}  // namespace recedit::testing
