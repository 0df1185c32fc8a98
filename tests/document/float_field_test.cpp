#include "float_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace recedit {
namespace {

// Every bit pattern must come back from its text; a sample of millions of them, NaNs with their
// payloads and signs included, in each size.
TEST(FloatText, RandomBitPatternsRoundTripExactly) {
  std::mt19937_64 random(20240515);
  char buf[kFloatTextRoom];
  for (int i = 0; i < 1'500'000; ++i) {
    const std::uint64_t bits = random();
    const std::uint64_t single = bits & 0xffffffffu;
    const std::string_view text4 = FormatFloat(single, 4, buf);
    ASSERT_EQ(ParseFloat(text4, 4), single) << text4;
    const std::string_view text8 = FormatFloat(bits, 8, buf);
    ASSERT_EQ(ParseFloat(text8, 8), bits) << text8;
  }
}

// Random patterns are almost never NaNs, denormals or near the limits: these are drawn there.
TEST(FloatText, NansAndDenormalsRoundTripExactly) {
  std::mt19937_64 random(7);
  char buf[kFloatTextRoom];
  for (int i = 0; i < 500'000; ++i) {
    const std::uint64_t bits = random();
    for (const std::uint64_t single : {(bits & 0x807fffffu) | 0x7f800001u, bits & 0x807fffffu}) {
      const std::string_view text = FormatFloat(single, 4, buf);
      ASSERT_EQ(ParseFloat(text, 4), single) << text;
    }
    for (const std::uint64_t dbl :
         {(bits & 0x800fffffffffffffu) | 0x7ff0000000000001u, bits & 0x800fffffffffffffu}) {
      const std::string_view text = FormatFloat(dbl, 8, buf);
      ASSERT_EQ(ParseFloat(text, 8), dbl) << text;
    }
  }
}

TEST(FloatText, NanPayloadsAreWrittenWithoutTheirSign) {
  char buf[kFloatTextRoom];
  EXPECT_EQ(FormatFloat(0xffc00001u, 4, buf), "-nan(0x7fc00001)");
  EXPECT_EQ(FormatFloat(0x7f800001u, 4, buf), "nan(0x7f800001)");
  EXPECT_EQ(FormatFloat(0x7ff8000000000000u, 8, buf), "nan");
  EXPECT_EQ(ParseFloat("NAN(0X7FC00002)", 4), 0x7fc00002u);
  EXPECT_EQ(ParseFloat("nan(0xffc00001)", 4), std::nullopt);  // the sign goes in front
  EXPECT_EQ(ParseFloat("nan()", 4), std::nullopt);
  EXPECT_EQ(ParseFloat("nan(0x)", 4), std::nullopt);
  EXPECT_EQ(ParseFloat("-", 4), std::nullopt);
  EXPECT_EQ(ParseFloat("", 8), std::nullopt);
  EXPECT_EQ(ParseFloat("1 ", 8), std::nullopt);
}

}  // namespace
}  // namespace recedit
