/*
 * Gives tests a second opinion on a record file by having GnuCOBOL write and read it.
 * BuildPayPrograms must run first: it puts the copybook and both sources into a directory and
 * compiles them there. RunPayProgram then runs one of the programs on a data file and returns its
 * output lines, and DisplayedCells splits a displayed record into cell texts. Both sources come
 * from PayProgram, so they share one record description and one way of displaying it.
 */
#pragma once

// A copybook of pay records and two GnuCOBOL programs built from it at test time: one writes
// 3000 records and displays three of them and the record's LENGTH OF, the other displays record
// 1234 of a file. Displayed records are edited as the cells show them: no leading zeros, "-"
// before negatives, "|" between fields, FILLER empty.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "record_bytes.h"

namespace recedit::testing {

// Lines of fixed-format COBOL: code from column 8, comments with '*' in column 7.
inline std::string FixedCobol(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    // The star lands in column 7 after six blanks; code starts in column 8 after seven.
    text += line[0] == '*' ? std::string("      ") + line : std::string("       ") + line;
    text += '\n';
  }
  return text;
}

// One record takes 47 bytes: 12 + 6 + 5 (nine packed digits and a sign nibble) + 5 (four digits
// and a separate sign) + 2 + 2 * 5 + 2 + 4 + 1. CODE-N adds nothing, as it lies over CODE-X.
inline const std::string& PayCopybook() {
  static const std::string text = FixedCobol({
      "* the pay records of the test",
      "01  PAY-REC.",
      "    05  EMP-NAME        PIC X(12).",
      "    05  EMP-ID          PIC 9(6).",
      "    05  AMOUNT          PIC S9(7)V99 COMP-3.",
      "    05  HOURS           PIC S9(3)V9 SIGN LEADING SEPARATE.",
      "    05  DEPT            PIC S9(4) COMP.",
      "    05  RATES           OCCURS 2 TIMES PIC S9(3)V99.",
      "    05  FILLER          PIC X(2).",
      "    05  CODE-X          PIC X(4).",
      "    05  CODE-N REDEFINES CODE-X PIC 9(4).",
      "    05  STATUS-F        PIC X VALUE 'A'.",
      "        88  ACTIVE      VALUE 'A'.",
  });
  return text;
}

// Puts the open statement and the body between a common head and tail. The procedure has no period
// before STOP RUN, so it is one sentence: a period inside body would cut off an enclosing PERFORM
// or IF, which must end with END-PERFORM or END-IF.
inline std::string PayProgram(const char* name, const char* open,
                              std::initializer_list<const char*> body) {
  // Fixed format ends at column 72: short lines.
  static const char* const display[] = {"MOVE EMP-ID TO ED-ID",
                                        "MOVE AMOUNT TO ED-AMOUNT",
                                        "MOVE HOURS TO ED-HOURS",
                                        "MOVE DEPT TO ED-DEPT",
                                        "MOVE RATES(1) TO ED-R1",
                                        "MOVE RATES(2) TO ED-R2",
                                        "DISPLAY EMP-NAME '|' ED-ID '|' ED-AMOUNT",
                                        "    '|' ED-HOURS '|' ED-DEPT '|' ED-R1",
                                        "    '|' ED-R2 '||' CODE-X '|' STATUS-F"};
  std::string text = FixedCobol({"IDENTIFICATION DIVISION.",
                                 "PROGRAM-ID. PROGRAM-NAME.",
                                 "ENVIRONMENT DIVISION.",
                                 "INPUT-OUTPUT SECTION.",
                                 "FILE-CONTROL.",
                                 "    SELECT PAY-FILE ASSIGN TO PAY-PATH",
                                 "        ORGANIZATION SEQUENTIAL.",
                                 "DATA DIVISION.",
                                 "FILE SECTION.",
                                 "FD PAY-FILE.",
                                 "    COPY 'pay.cpy'.",
                                 "WORKING-STORAGE SECTION.",
                                 "01 PAY-PATH PIC X(200).",
                                 "01 I PIC 9(6).",
                                 "01 ED-ID PIC Z(5)9.",
                                 "01 ED-AMOUNT PIC -(7)9.99.",
                                 "01 ED-HOURS PIC -(3)9.9.",
                                 "01 ED-DEPT PIC -(4)9.",
                                 "01 ED-R1 PIC -(3)9.99.",
                                 "01 ED-R2 PIC -(3)9.99.",
                                 "PROCEDURE DIVISION.",
                                 "    ACCEPT PAY-PATH FROM COMMAND-LINE"});
  // Replaces the first match, in the PROGRAM-ID line; 12 is the length of the placeholder.
  text.replace(text.find("PROGRAM-NAME"), 12, name);
  text += "           " + std::string(open) + "\n";
  for (const char* line : body) {
    // This entry is a marker, not COBOL: it expands to the moves into the edited fields and the
    // DISPLAY statement.
    if (std::string(line) == "DISPLAY-RECORD") {
      for (const char* d : display) text += "           " + std::string(d) + "\n";
    } else {
      text += "           " + std::string(line) + "\n";
    }
  }
  text += "           CLOSE PAY-FILE\n           STOP RUN.\n";
  return text;
}

// Writes pay.cpy and builds dir/writer and dir/reader with cobc.
inline void BuildPayPrograms(const std::filesystem::path& dir) {
  WriteFile((dir / "pay.cpy").string(), PayCopybook());
  // The values cover both signs and stay within their pictures. Record 1234 has AMOUNT 1234 *
  // 37.25 - 50000 = -4033.50, HOURS -26.6, DEPT 266 and rates 12.34 and -176.28, the last cut off
  // from -176.2857 because COMPUTE without ROUNDED truncates. Spaces are moved in first because
  // STRING fills only the nine characters of EMP001234 and leaves the rest of EMP-NAME as it was.
  WriteFile(
      (dir / "writer.cob").string(),
      PayProgram("WRITER", "OPEN OUTPUT PAY-FILE",
                 {"PERFORM VARYING I FROM 1 BY 1 UNTIL I > 3000", "  MOVE SPACES TO PAY-REC",
                  "  STRING 'EMP' I DELIMITED BY SIZE INTO EMP-NAME", "  MOVE I TO EMP-ID",
                  "  COMPUTE AMOUNT = I * 37.25 - 50000", "  COMPUTE HOURS = I / 10 - 150",
                  "  COMPUTE DEPT = 1500 - I", "  COMPUTE RATES(1) = I / 100",
                  "  COMPUTE RATES(2) = 0 - I / 7", "  MOVE 'AB' TO CODE-X",
                  "  MOVE 'A' TO STATUS-F", "  WRITE PAY-REC", "  IF I = 1 OR I = 1234 OR I = 3000",
                  "DISPLAY-RECORD", "  END-IF", "END-PERFORM", "DISPLAY LENGTH OF PAY-REC"}));
  // After 1234 reads the record area holds record 1234, so the file needs at least that many
  // records.
  WriteFile((dir / "reader.cob").string(),
            PayProgram("READER", "OPEN INPUT PAY-FILE",
                       {"PERFORM 1234 TIMES READ PAY-FILE END-PERFORM", "DISPLAY-RECORD"}));
  for (const char* program : {"writer", "reader"}) {
    // The -I option lets COPY find pay.cpy whatever the current directory is.
    const std::string build = "cobc -x -I '" + dir.string() + "' -o '" + (dir / program).string() +
                              "' '" + (dir / (std::string(program) + ".cob")).string() + "'";
    // A failed build leaves only this function, so a caller has to check for a fatal failure
    // before it runs the programs.
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
  }
}

// The lines program (built in dir) prints when run on the file at path.
inline std::vector<std::string> RunPayProgram(const std::filesystem::path& dir, const char* program,
                                              const std::string& path) {
  const std::string command = "'" + (dir / program).string() + "' '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::vector<std::string> lines;
  if (!pipe) return lines;
  char buf[512];
  // A line over 511 characters would come back in pieces; a displayed record has 68.
  while (std::fgets(buf, sizeof buf, pipe)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  // A failing exit status fails the test, but the lines read so far are still returned.
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return lines;
}

// A displayed record as cells: each field without its spaces.
inline std::vector<std::string> DisplayedCells(const std::string& displayed) {
  std::vector<std::string> cells;
  // getline yields nothing after a final delimiter, so the added '|' keeps an empty last field:
  // "A|" gives two cells, not one.
  std::stringstream in(displayed + "|");
  std::string field;
  while (std::getline(in, field, '|')) {
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    // A blank field, such as FILLER, becomes an empty cell; substr would throw on npos.
    cells.push_back(first == std::string::npos ? std::string()
                                               : field.substr(first, last + 1 - first));
  }
  return cells;
}

}  // namespace recedit::testing
