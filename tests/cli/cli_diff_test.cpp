// recedit-cli diff: the lines, the exit codes and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace recedit::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Must describe the same layout as kFieldList: the files are written from this one and read with
// the other. A record takes 4 + 6 + 4 = 14 bytes.
const std::vector<FieldDesc> kFields = {
    {4, FieldType::Unsigned}, {6, FieldType::Asciiz}, {4, FieldType::Float}};
constexpr const char* kFieldList = "u4,s6,f4";
// Cells as text, in the order of kFields; EncodedRecords turns them into record bytes.
const Rows kRows = {{"1", "ab", "0.5"}, {"2", "cd", "1"}, {"3", "ef", "2"}};

// Writes record files into the test's folder and compares two of them. Diff reads a.bin and b.bin,
// so a test has to write both names before calling it.
class CliDiffTest : public CliTest {
 protected:
  std::string Write(const char* name, const Rows& rows) {
    WriteFile(Path(name), EncodedRecords(kFields, rows));
    return Path(name);
  }
  // The extra options go after the field list.
  CliResult Diff(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"diff", Path("a.bin"), Path("b.bin"), "--fields", kFieldList};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
};

TEST_F(CliDiffTest, TheSameRecordsExitZeroWithoutALine) {
  Write("a.bin", kRows);
  Write("b.bin", kRows);
  const CliResult r = Diff({});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliDiffTest, DifferencesAreTabSeparatedLinesCountingFromOne) {
  Write("a.bin", kRows);
  // Record 1 differs in field 3 and record 3 in field 2; record 2 is equal and gives no line;
  // record 4 has no partner in a.bin.
  Write("b.bin", {{"1", "ab", "-0.5"}, {"2", "cd", "1"}, {"3", "e f", "2"}, {"4", "gh", "3"}});
  const CliResult r = Diff({});
  EXPECT_EQ(r.code, 1);
  // A changed line holds the record in a, the record in b, the field and the two values. An only-b
  // line holds just the record's number in b.
  EXPECT_EQ(r.out,
            "changed\t1\t1\t3\t0.5\t-0.5\n"
            "changed\t3\t3\t2\tef\te f\n"
            "only-b\t4\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliDiffTest, ByKeyRecordsPairOnTheKeyField) {
  Write("a.bin", kRows);
  // Key 1 pairs record 1 of a with record 2 of b, where ab and AB differ by case. Key 3 pairs
  // equal records and gives no line. Key 2 is missing from b, and key 9, the third record of b,
  // from a.
  Write("b.bin", {{"3", "ef", "2"}, {"1", "AB", "0.5"}, {"9", "zz", "0"}});
  const CliResult r = Diff({"--key", "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out,
            "changed\t1\t2\t2\tab\tAB\n"
            "only-a\t2\n"
            "only-b\t3\n");
}

// Usage errors and files that cannot be read exit 2, as 1 says the files differ.
struct DiffRefusal {
  // An argument that is just A, B or C stands for a file in the test's folder, whose path is known
  // only when the test runs.
  std::vector<std::string> args;
  // A part of the text expected on standard error.
  std::string message;
};

class CliDiffRefusals : public CliDiffTest, public ::testing::WithParamInterface<DiffRefusal> {};

TEST_P(CliDiffRefusals, ExitTwo) {
  Write("a.bin", kRows);
  // The string field has 8 bytes here, so b.bin does not have the layout of a.bin.
  WriteFile(
      Path("b.bin"),
      EncodedRecords({{4, FieldType::Unsigned}, {8, FieldType::Asciiz}, {4, FieldType::Float}},
                     {{"1", "ab", "0.5"}}));
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    // Only a whole argument is replaced, so letters within other arguments stay. The file c is not
    // written, which makes C the missing file of the cases.
    if (a == "A" || a == "B" || a == "C") a = Path(a == "A" ? "a.bin" : a == "B" ? "b.bin" : "c");
  }
  const CliResult r = Run(args);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// Keys count from one: 0 is no field number, and 4 is past the three fields. The export case has a
// valid key but the wrong command.
INSTANTIATE_TEST_SUITE_P(
    CliDiff, CliDiffRefusals,
    ::testing::Values(
        DiffRefusal{{"diff", "A"}, "diff: FILE B is missing"},
        DiffRefusal{{"diff", "A", "A", "--fields", "u4,s6,f4", "--key", "0"},
                    "--key: '0' is no field number"},
        DiffRefusal{{"diff", "A", "A", "--fields", "u4,s6,f4", "--key", "4"},
                    "there is no field 4"},
        DiffRefusal{{"export", "A", "--fields", "u4,s6,f4", "--key", "1"}, "--key belongs to diff"},
        DiffRefusal{{"diff", "A", "C", "--fields", "u4,s6,f4"}, "No such file or directory"},
        DiffRefusal{{"diff", "A", "B", "--fields", "u4,s6,f4", "--settings", "C"},
                    "is no settings file"}));

TEST_F(CliDiffTest, FilesWhoseFieldTablesDifferAreRefusedNamingTheDifference) {
  HeaderItems withTable;
  withTable.hasFieldTable = true;
  const std::vector<FieldDesc> wider = {
      {4, FieldType::Unsigned}, {8, FieldType::Asciiz}, {4, FieldType::Float}};
  // The files carry their own field tables and are read without --fields, so the two layouts can
  // disagree. The records hold the same values; the string's length is the sole difference.
  WriteFile(Path("a.bin"), Header(withTable, kFields, 0).data + EncodedRecords(kFields, kRows));
  WriteFile(Path("b.bin"), Header(withTable, wider, 0).data + EncodedRecords(wider, kRows));
  const CliResult r = Run({"diff", Path("a.bin"), Path("b.bin"), "--field-table"});
  EXPECT_EQ(r.code, 2);
  // The whole message is compared. Its field number counts from one: field 2 is the string, of 6
  // and of 8 bytes.
  EXPECT_EQ(r.err, "recedit-cli: " + Path("a.bin") + " and " + Path("b.bin") +
                       " cannot be compared: field 2: the lengths differ: 6 and 8 bytes\n");
}

}  // namespace
}  // namespace recedit::testing
