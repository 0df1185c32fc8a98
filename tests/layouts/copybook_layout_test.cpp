/*
 * Checks how COBOL copybook text becomes a record layout. Accepted copybooks go through
 * ParseCopybook and are compared as printed layout text, which ParseLayoutText must then turn back
 * into equal fields. Level 88 conditions are checked both as parsed entries and as the enum labels
 * they add to the printed text. Refused copybooks must throw an Exception whose whole message
 * matches, file name and line included.
 */
#include "copybook_layout.h"

#include <gtest/gtest.h>

#include "exception.h"

namespace recedit {
namespace {

// Lines of fixed format: a sequence number in columns 1-6, code from column 8.
std::string Fixed(std::initializer_list<const char*> lines) {
  std::string text;
  int sequence = 0;
  for (const char* line : lines) {
    char number[12];
    std::snprintf(number, sizeof number, "%06d", sequence += 10);
    // A line that starts with '*' follows the number directly, so the star falls in column 7, the
    // indicator column; other lines get a blank there. Numbers step by ten: 000010, 000020.
    text += std::string(number) + (line[0] == '*' ? std::string(line) : " " + std::string(line));
    text += "\n";
  }
  return text;
}

struct CopybookCase {
  const char* name;
  std::string copybook;
  CodePage page;
  const char* layout;  // the printed layout file
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type.
void PrintTo(const CopybookCase& c, std::ostream* os) { *os << c.name; }

class CopybookLayouts : public ::testing::TestWithParam<CopybookCase> {};

TEST_P(CopybookLayouts, PrintAsTheirLayout) {
  const CopybookCase& c = GetParam();
  const CopybookLayout layout = ParseCopybook(c.copybook, "t.cpy", c.page);
  EXPECT_EQ(CopybookLayoutText(layout), c.layout);
  // What is printed reads back as the same fields.
  EXPECT_EQ(ParseLayoutText(CopybookLayoutText(layout), "t.layout").fields, layout.spec.fields);
}

// Widths follow storage, not digits: S9(5)V99 has 7 digits and takes 7 bytes as z7.2, but with
// COMP-3 the digits and a sign nibble make 8 nibbles, so 4 bytes (p4.2). P positions take no byte
// and only move the scale: 99PPP gives z2.-3u and VPP99 gives z2.4u. A redefining item or a second
// level 01 record describes bytes already laid out, so it leaves only a '#' line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopybookLayouts,
    ::testing::Values(
        CopybookCase{"GroupsGiveDottedNames",
                     "01 CUSTOMER.\n  05 ADDRESS.\n    10 CITY PIC X(20).\n    10 ZIP PIC 9(5).\n"
                     "  05 NAME PIC A(10).\n",
                     CodePage::Ascii, "ADDRESS.CITY a20\nADDRESS.ZIP  z5u\nNAME         a10\n"},
        CopybookCase{
            "NumbersOfEveryUsage",
            "01 R.\n 05 A PIC S9(5)V99.\n 05 B PIC S9(5)V99 COMP-3.\n"
            " 05 C PIC 9(3) PACKED-DECIMAL.\n 05 D PIC S9(4) COMP.\n 05 E PIC 9(9) BINARY.\n"
            " 05 F PIC S9(18) COMP-4.\n 05 G PIC 99 COMP.\n 05 H PIC S9(4) COMP-5.\n"
            " 05 I COMP-1.\n 05 J USAGE IS COMP-2.\n 05 K PIC 99PPP.\n 05 L PIC VPP99.\n",
            CodePage::Ascii,
            "A z7.2\nB p4.2\nC p2u\nD i2be\nE u4be\nF i8be\nG u1be\nH i2\nI f4\nJ f8\n"
            "K z2.-3u\nL z2.4u\n"},
        CopybookCase{
            "SignsAndEbcdic",
            "01 R.\n 05 A PIC S9(3) SIGN LEADING.\n 05 B PIC S9(3) SIGN IS LEADING SEPARATE.\n"
            " 05 C PIC S9(3) SIGN TRAILING SEPARATE CHARACTER.\n 05 D PIC X(3).\n",
            CodePage::Ibm1047, "A z3le\nB z4lse\nC z4tse\nD e3/1047\n"},
        CopybookCase{
            "OccursRedefinesFillerValueAndConditions",
            Fixed({"*    a comment line", "01  REC.", "    05  ITEM OCCURS 2 TIMES.",
                   "        10  QTY PIC 9(2) VALUE ZERO.", "    05  FILLER PIC X(3) VALUE SPACES.",
                   "    05  FLAG PIC X.", "        88  ON-FLAG VALUE 'Y' 'y'.",
                   "    05  NUM REDEFINES FLAG PIC 9.",
                   "    05  TAIL PIC X(2).    *> free comment"}),
            CodePage::Ascii,
            "ITEM[0].QTY z2u\nITEM[1].QTY z2u\n            a3\nFLAG        a1\n"
            "# NUM REDEFINES FLAG (1 bytes): left out\nTAIL        a2\n"},
        CopybookCase{"FreeFormatAndASecondRecord",
                     "*> free format\n01 A.\n   05 X PIC X(4).\n01 B.\n   05 Y PIC 9(4).\n",
                     CodePage::Ascii, "X a4\n# record B shares these bytes: left out\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Literals keep their quotes, and the values of one condition stay together in one text.
TEST(CopybookLayouts, KeepTheConditionsOfLevel88) {
  const CopybookLayout layout =
      ParseCopybook("01 R.\n 05 S PIC X.\n  88 OPEN-S VALUE 'O'.\n  88 SHUT VALUES 'C' 'X'.\n",
                    "t.cpy", CodePage::Ascii);
  // Stops on a wrong count, since the indexing below would read past the end.
  ASSERT_EQ(layout.conditions.size(), 2u);
  EXPECT_EQ(layout.conditions[0], (ValueCondition{0, "OPEN-S", "'O'"}));
  EXPECT_EQ(layout.conditions[1], (ValueCondition{0, "SHUT", "'C' 'X'"}));
}

// Conditions of one number label a binary field's values; others label nothing.
TEST(CopybookLayouts, ConditionsOfOneNumberAreValueLabels) {
  const CopybookLayout layout = ParseCopybook(
      "01 R.\n 05 ST PIC S9(4) COMP.\n  88 ACTIVE VALUE 1.\n  88 CLOSED VALUE -2.\n"
      "  88 EITHER VALUES 3 4.\n 05 N PIC 9.\n  88 ONE VALUE 1.\n 05 S PIC X.\n"
      "  88 OPEN-S VALUE 'O'.\n",
      "t.cpy", CodePage::Ascii);
  // EITHER gives no label because it has two values, ONE because N is stored as a digit character,
  // and OPEN-S because its value is text.
  EXPECT_EQ(CopybookLayoutText(layout), "ST i2be enum ACTIVE=1 CLOSED=-2\nN  z1u\nS  a1\n");
}

struct RefusedCase {
  const char* name;
  std::string copybook;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedCopybooks : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCopybooks, NameTheFileAndLine) {
  try {
    (void)ParseCopybook(GetParam().copybook, "pay.cpy", CodePage::Ascii);
    FAIL() << "accepted";
  } catch (const Exception& e) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCopybooks,
    ::testing::Values(
        RefusedCase{"OccursDependingOn",
                    "01 R.\n 05 N PIC 9.\n 05 T PIC X OCCURS 5 TIMES\n   DEPENDING ON N.\n",
                    "pay.cpy:3: OCCURS DEPENDING ON is not supported (records of one length only)"},
        RefusedCase{"OccursFromTo",
                    "01 R.\n 05 N PIC 9.\n 05 T PIC X OCCURS 1 TO 5 TIMES DEPENDING ON N.\n",
                    "pay.cpy:3: OCCURS DEPENDING ON is not supported (records of one length only)"},
        RefusedCase{"RecordContains",
                    "FD F RECORD CONTAINS 12 CHARACTERS.\n01 R.\n 05 A PIC X(10).\n",
                    "pay.cpy:1: RECORD CONTAINS 12 CHARACTERS, but the record's items add up to 10 "
                    "bytes"},
        RefusedCase{"RedefinesLonger", "01 R.\n 05 A PIC X(2).\n 05 B REDEFINES A PIC X(3).\n",
                    "pay.cpy:3: B (3 bytes) REDEFINES A of 2 bytes"},
        RefusedCase{"BadRepeat", "01 R.\n 05 A PIC X(0).\n",
                    "pay.cpy:2: PIC X(0): a repeat count is a number in parentheses"},
        RefusedCase{"NoPicture", "01 R.\n 05 A.\n",
                    "pay.cpy:2: A has neither a PIC nor items under it"},
        RefusedCase{"NoRecord", "* nothing\n", "pay.cpy: the copybook has no level 01 record"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit
