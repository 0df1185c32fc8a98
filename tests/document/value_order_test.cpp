/*
 * Checks how ValueOrder ranks two cell texts under a field type. Each table case is compared in
 * both directions, so the order must also be antisymmetric, and one more test covers a column that
 * has no field descriptor. The cases place numbers first, then NaNs, which are equal to each
 * other, then texts that are no number.
 */
#include "value_order.h"

#include <gtest/gtest.h>

#include <string>

namespace recedit {
namespace {

struct OrderCase {
  const char* name;
  FieldDesc field;
  std::string a;
  std::string b;
  int expected;  // sign of Compare(a, b)
};

class ValueOrderCases : public ::testing::TestWithParam<OrderCase> {};

// Only the sign of Compare is relied on, so its magnitude is folded to -1, 0 or 1 before the
// check.
int SignOf(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST_P(ValueOrderCases, ComparesAsTheFieldTypeOrders) {
  const OrderCase& c = GetParam();
  const ValueOrder order(&c.field);
  EXPECT_EQ(SignOf(order.Compare(c.a, c.b)), c.expected);
  EXPECT_EQ(SignOf(order.Compare(c.b, c.a)), -c.expected);
}

// Hex texts are compared as bytes filled up with zeros: AB equals AB00, and the lone digit in ABC
// is a high one, giving AB C0, which comes after AB 0F.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueOrderCases,
    ::testing::Values(
        OrderCase{"UnsignedByValue", {4, FieldType::Unsigned}, "9", "10", -1},
        OrderCase{"UnsignedExtremes", {8, FieldType::Unsigned}, "18446744073709551615", "0", 1},
        OrderCase{"SignedNegativeFirst", {8, FieldType::Signed}, "-1", "0", -1},
        OrderCase{"SignedExtremes",
                  {8, FieldType::Signed},
                  "-9223372036854775808",
                  "9223372036854775807",
                  -1},
        OrderCase{"SignedBigEndian", {2, FieldType::SignedBE}, "-300", "-4", -1},
        OrderCase{"FloatByValue", {8, FieldType::Float}, "-1.5", "0.25", -1},
        OrderCase{"FloatMinusZeroIsZero", {8, FieldType::Float}, "-0", "0", 0},
        OrderCase{"FloatNanLast", {8, FieldType::Float}, "nan", "inf", 1},
        OrderCase{"FloatNegativeNanLast", {4, FieldType::Float}, "-nan", "1e+30", 1},
        OrderCase{"FloatNansEqual", {8, FieldType::Float}, "nan", "-nan(0x7ff0000000000001)", 0},
        OrderCase{"FloatInfinities", {4, FieldType::FloatBE}, "-inf", "-3.4028235e+38", -1},
        OrderCase{"NoNumberAfterNan", {8, FieldType::Float}, "", "nan", 1},
        OrderCase{"NoNumberAfterNumbers", {2, FieldType::Unsigned}, "", "65535", 1},
        OrderCase{"StringsByBytes", {8, FieldType::Asciiz}, "B", "a", -1},
        OrderCase{"StringsHighBytesLast", {8, FieldType::Asciiz}, "\xe9", "z", 1},
        OrderCase{"StringPrefixFirst", {8, FieldType::Asciiz}, "ab", "abc", -1},
        OrderCase{"HexByBytes", {2, FieldType::Hex}, "0F", "A0", -1},
        OrderCase{"HexMissingBytesAreZero", {2, FieldType::Hex}, "AB", "AB00", 0},
        OrderCase{"HexLoneDigitIsHigh", {2, FieldType::Hex}, "ABC", "AB0F", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// As texts "10" comes before "9", because '1' is less than '9'; a numeric order would give the
// opposite sign.
TEST(ValueOrder, ColumnWithoutDescriptorOrdersTexts) {
  const ValueOrder order(nullptr);
  EXPECT_FALSE(order.Numeric());
  EXPECT_LT(order.Compare("10", "9"), 0);
}

}  // namespace
}  // namespace recedit
