// What import takes into each field type and what it says about a cell it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace recedit::testing {
namespace {

using namespace std::string_literals;

struct CellCase {
  const char* name;
  const char* fields;
  std::string table;
  std::string problem;     // the first line on standard error after "-:1:1: ", or empty
  std::string bytes = {};  // what is written when there is no problem
};

class ImportCellTest : public CliTest, public ::testing::WithParamInterface<CellCase> {};

// The exit code is asserted before the output is read, so a refused cell fails with the tool's own
// message rather than with a missing file.
TEST_P(ImportCellTest, IsTakenOrRefusedNamingWhatWasGiven) {
  const CellCase& c = GetParam();
  // The input "-" makes import read c.table as standard input, and it is also the table name in
  // front of each expected message.
  const CliResult r = Run({"import", "-", "-o", Path("out.bin"), "--fields", c.fields}, c.table);
  if (c.problem.empty()) {
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(Path("out.bin")), c.bytes);
    return;
  }
  EXPECT_EQ(r.code, 1);
  // Only the first line is compared, as more text may follow the cell's own message. Without a
  // line break find gives npos and the whole text is compared.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "-:1:1: " + c.problem);
  // A refusal leaves nothing in the directory, neither out.bin nor a partly written file.
  EXPECT_EQ(OtherFiles(dir, {}), std::vector<std::string>{});
}

// The range cases sit at or just past a limit: -128 fits i1 and is stored as the byte 0x80, while
// 128 is one too many. 1e-50 lies below the smallest subnormal 4-byte float, about 1.4e-45, so it
// is refused rather than stored as zero. The bytes C2 9B are the UTF-8 form of the control
// character U+009B, which the message shows as \x9B.
INSTANTIATE_TEST_SUITE_P(
    EachType, ImportCellTest,
    ::testing::Values(
        // A string may fill its field, as export gives a field without a zero byte.
        CellCase{"StringFillingItsField", "s8", "ABCDEFGH\n", "", "ABCDEFGH"},
        CellCase{"StringLongerThanItsField", "s8", "ABCDEFGHI\n",
                 "a string of 9 bytes does not fit s8 (at most 8)"},
        CellCase{"SignedAboveItsRange", "i1", "128\n", "128 does not fit i1 (-128 to 127)"},
        CellCase{"SignedBelowItsRange", "i2be", "-32769\n",
                 "-32769 does not fit i2be (-32768 to 32767)"},
        CellCase{"SignedAtItsRange", "i1", "-128\n", "", "\x80"},
        CellCase{"NegativeIntoUnsigned", "u2", "-1\n", "-1 does not fit u2 (0 to 65535)"},
        CellCase{"NegativeIntoUnsignedBigEndian", "u2be", "-1\n",
                 "-1 does not fit u2be (0 to 65535)"},
        CellCase{"UnsignedAboveItsRange", "u2be", "65536\n",
                 "65536 does not fit u2be (at most 65535)"},
        CellCase{"NotAnInteger", "i4", "1.5\n", "'1.5' is not a valid integer value"},
        CellCase{"FloatBeyondItsRange", "f4", "1e39\n",
                 "1e39 does not fit f4 (beyond the largest float of 4 bytes, 3.4028235e+38)"},
        CellCase{"FloatNearerZeroThanItsRange", "f4", "1e-50\n",
                 "1e-50 does not fit f4 (too near zero for a float of 4 bytes)"},
        CellCase{"FloatBeyondEveryRange", "f8be", "-1e400\n",
                 "-1e400 does not fit f8be (beyond the largest float of 8 bytes, "
                 "1.7976931348623157e+308)"},
        CellCase{"NanPayloadTooWide", "f4", "nan(0x7ff0000000000001)\n",
                 "nan(0x7ff0000000000001) does not fit f4 (its NaN payload has more bits than a "
                 "float of 4 bytes holds)"},
        CellCase{"NotAFloat", "f8be", "1.5e\n", "'1.5e' is not a valid floating point value"},
        CellCase{"TooManyHexDigits", "x2", "ABCDE\n", "5 hex digits do not fit x2 (at most 4)"},
        CellCase{"NotHex", "x2", "AG\n", "'AG' is not a valid hex value"},
        // Control bytes cannot reach the terminal through a message.
        CellCase{"EscapeSequenceInANumber", "u1", "\x1b]0;title\x07\n",
                 "'\\x1B]0;title\\x07' is not a valid integer value"},
        CellCase{"C1ControlAndDelete", "x1", "\xc2\x9b\x7f\n",
                 "'\\x9B\\x7F' is not a valid hex value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two s8 records: the first has eight letters and no zero byte, the second seven letters and a
// zero. The s suffix keeps that last zero; a plain literal would give a string of 15 bytes, which
// is no whole number of records.
TEST_F(CliTest, AFullStringFieldExportsAndImportsBackUnchanged) {
  const std::string bytes = "ABCDEFGHabcdefg\0"s;
  WriteFile(Path("in.bin"), bytes);
  // The second round imports onto the out.bin of the first, so it also relies on import replacing
  // an existing output.
  for (const char* table : {"t.tsv", "t.csv"}) {
    ASSERT_EQ(Run({"export", Path("in.bin"), "--fields", "s8", "-o", Path(table)}).code, 0);
    const CliResult r = Run({"import", Path(table), "-o", Path("out.bin"), "--fields", "s8"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(Path("out.bin")), bytes) << table;
  }
}

}  // namespace
}  // namespace recedit::testing
