// GnuCOBOL judges the legacy types and the copybook import on the command line: records a COBOL
// program writes from a copybook export with the values it displays, a table imported through the
// copybook reads back in COBOL with the new values, the record length is the one COBOL gives the
// record, and a copybook written from a layout compiles.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_support.h"
#include "cobol_pay_records.h"
#include "field_letters.h"

namespace recedit::testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Tabbed(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& cell : cells) line += (line.empty() ? "" : "\t") + cell;
  return line;
}

class CobolOracle : public CliTest {
 protected:
  void SetUp() override { BuildPayPrograms(dir); }
};

TEST_F(CobolOracle, RecordsCobolWroteExportWithTheValuesItDisplays) {
  const std::vector<std::string> shown = RunPayProgram(dir, "writer", Path("pay.dat"));
  ASSERT_EQ(shown.size(), 4u);
  const CliResult table = Run({"export", Path("pay.dat"), "--layout", Path("pay.cpy")});
  ASSERT_EQ(table.code, 0) << table.err;
  const std::vector<std::string> rows = Lines(table.out);
  ASSERT_EQ(rows.size(), 3000u);
  EXPECT_EQ(rows[0], Tabbed(DisplayedCells(shown[0])));
  EXPECT_EQ(rows[1233], Tabbed(DisplayedCells(shown[1])));
  EXPECT_EQ(rows[2999], Tabbed(DisplayedCells(shown[2])));

  // The record length the import computes is the one COBOL gives the record.
  const CliResult layout = Run({"layout", Path("pay.cpy")});
  ASSERT_EQ(layout.code, 0) << layout.err;
  std::size_t bytes = 0;
  for (const std::string& line : Lines(layout.out)) {
    if (line.starts_with("#")) continue;
    const auto field = ParseFieldLetters(line.substr(line.find_last_of(' ') + 1));
    ASSERT_TRUE(field) << line;
    bytes += field->length;
  }
  EXPECT_EQ(std::to_string(bytes), DisplayedCells(shown[3])[0]);
  EXPECT_NE(layout.out.find("# CODE-N REDEFINES CODE-X (4 bytes): left out\n"), std::string::npos)
      << layout.out;

  // Sums of money are exact.
  const CliResult stats =
      Run({"stats", Path("pay.dat"), "--layout", Path("pay.cpy"), "--column", "3"});
  EXPECT_NE(stats.out.find("sum: 17680875.00\n"), std::string::npos) << stats.out;
  EXPECT_NE(stats.out.find("min: -49962.75\n"), std::string::npos) << stats.out;
}

TEST_F(CobolOracle, ATableImportedThroughTheCopybookReadsBackInCobol) {
  (void)RunPayProgram(dir, "writer", Path("pay.dat"));
  const CliResult table = Run({"export", Path("pay.dat"), "--layout", Path("pay.cpy")});
  ASSERT_EQ(table.code, 0) << table.err;
  std::vector<std::string> rows = Lines(table.out);
  ASSERT_EQ(rows.size(), 3000u);
  const std::vector<std::string> edited = {"Zed",    "42", "-1234567.89", "99.5", "-7", "-0.01",
                                           "999.99", "",   "WXYZ",        "I"};
  rows[1233] = Tabbed(edited);
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  WriteFile(Path("edited.tsv"), text);
  const CliResult import =
      Run({"import", Path("edited.tsv"), "-o", Path("edited.dat"), "--layout", Path("pay.cpy")});
  ASSERT_EQ(import.code, 0) << import.err;
  const std::vector<std::string> read = RunPayProgram(dir, "reader", Path("edited.dat"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(DisplayedCells(read[0]), edited);
  // Every other record is as COBOL wrote it.
  std::string original = ReadFile(Path("pay.dat"));
  std::string changed = ReadFile(Path("edited.dat"));
  ASSERT_EQ(original.size(), changed.size());
  const std::size_t record = original.size() / 3000;
  original.erase(1233 * record, record);
  changed.erase(1233 * record, record);
  EXPECT_TRUE(original == changed);
}

// A copybook written from a layout compiles, and COBOL reads the records through it.
TEST_F(CobolOracle, ACopybookWrittenFromALayoutIsAcceptedByCobc) {
  (void)RunPayProgram(dir, "writer", Path("pay.dat"));
  WriteFile(Path("pay.layout"),
            Run({"layout", Path("pay.cpy")}).out + "# and every other type COBOL holds\n");
  WriteFile(Path("more.layout"),
            "a s3\nb u1\nc i2be\nd u4\ne i8be\nf f4\ng f8\nh x2\ni p3.-2u\nj z4.6ls\nk z3le\n"
            "l e5/500\nm a1\nn p1.1\n");
  for (const char* layout : {"pay.layout", "more.layout"}) {
    const CliResult copybook = Run({"layout", Path(layout), "--copybook", "NEW-REC"});
    ASSERT_EQ(copybook.code, 0) << copybook.err;
    WriteFile(Path("new.cpy"), copybook.out);
    WriteFile(Path("check.cob"),
              FixedCobol({"IDENTIFICATION DIVISION.", "PROGRAM-ID. CHECK.", "DATA DIVISION.",
                          "WORKING-STORAGE SECTION.", "    COPY 'new.cpy'.", "PROCEDURE DIVISION.",
                          "    DISPLAY LENGTH OF NEW-REC", "    STOP RUN."}));
    const std::string build =
        "cobc -x -I '" + dir.string() + "' -o '" + Path("check") + "' '" + Path("check.cob") + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << copybook.out;
    // The copybook reads back as a layout, and its record is as long as the layout's.
    const CliResult back = Run({"layout", Path("new.cpy")});
    ASSERT_EQ(back.code, 0) << back.err;
    const CliResult from = Run({"layout", Path(layout)});
    std::size_t bytes = 0;
    for (const std::string& line : Lines(from.out)) {
      if (line.starts_with("#")) continue;
      bytes += ParseFieldLetters(line.substr(line.find_last_of(' ') + 1))->length;
    }
    const std::vector<std::string> length = RunPayProgram(dir, "check", Path("pay.dat"));
    ASSERT_EQ(length.size(), 1u);
    EXPECT_EQ(length[0], std::to_string(bytes)) << copybook.out;
  }
}

}  // namespace
}  // namespace recedit::testing
