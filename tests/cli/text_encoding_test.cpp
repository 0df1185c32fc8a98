// How cell bytes travel as text: UTF-8 by default, Latin-1 on request, and back unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "cli_support.h"

namespace recedit::testing {
namespace {

using namespace std::string_literals;

// Every byte a string cell can hold: 0x01 to 0xFF (a zero byte ends the string).
std::string EveryByte() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The parameters are the encoding and the table's file name, whose extension selects CSV or TSV.
class EveryByteTest : public CliTest,
                      public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(EveryByteTest, SurvivesExportThenImport) {
  const auto [encoding, table] = GetParam();
  // One record a byte for TSV, which cannot carry TAB, CR and LF; one of all bytes for CSV.
  std::string bytes;
  if (std::string(table).ends_with(".csv")) {
    // 255 bytes and the closing zero fill one s256 record exactly.
    bytes = EveryByte() + '\0';
  } else {
    for (const char c : EveryByte()) {
      // Each byte becomes a record of 1 + 255 zeros, which makes 252 records once the three
      // control characters are left out.
      if (c != '\t' && c != '\r' && c != '\n') bytes += std::string(1, c) + std::string(255, '\0');
    }
  }
  const std::string fields = "s256";
  WriteFile(Path("in.bin"), bytes);
  const CliResult exported = Run(
      {"export", Path("in.bin"), "--fields", fields, "--encoding", encoding, "-o", Path(table)});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const CliResult imported = Run(
      {"import", Path(table), "--fields", fields, "--encoding", encoding, "-o", Path("out.bin")});
  ASSERT_EQ(imported.code, 0) << imported.err;
  // The comparison covers whole records, so the import must also restore the zeros that fill up
  // each cell.
  EXPECT_EQ(ReadFile(Path("out.bin")), bytes);
}

INSTANTIATE_TEST_SUITE_P(EncodingsAndTables, EveryByteTest,
                         ::testing::Combine(::testing::Values("utf-8", "latin1"),
                                            ::testing::Values("t.csv", "t.tsv")));

// Records whose text is longer than the blocks the text is written in: cells that quoting and
// UTF-8 make four times their bytes, read back by Python's csv module.
TEST_F(CliTest, RecordsLongerThanABlockOfTextExportWhole) {
  constexpr int kFields = 20;
  // Python's csv module refuses fields above 131072 characters by default, so a much larger length
  // would fail in the reader and not in the export.
  constexpr int kLength = 60000;
  constexpr int kRecords = 3;
  std::string fields;
  std::string bytes;
  for (int j = 0; j < kFields; ++j) fields += (j ? ",s" : "s") + std::to_string(kLength);
  for (int r = 0; r < kRecords; ++r) {
    for (int j = 0; j < kFields; ++j) {
      // The pattern cycles through a quote, which CSV doubles, 0xE9, which UTF-8 writes in two
      // bytes, a comma, which forces quoting, and a plain x. Adding j and r shifts the start, so
      // neighbouring cells and records differ and a swap would show.
      for (int i = 0; i < kLength; ++i) bytes += "\"\xE9,x"[(i + j + r) % 4];
    }
  }
  WriteFile(Path("in.bin"), bytes);
  const CliResult exported =
      Run({"export", Path("in.bin"), "--fields", fields, "-o", Path("t.csv")});
  ASSERT_EQ(exported.code, 0) << exported.err;
  // The script encodes the cells as Latin-1 to get the bytes back and compares them, joined, with
  // the record file. The counts of rows and cells are checked separately because joining hides
  // where a cell ends.
  WriteFile(Path("read.py"),
            "import csv, sys\n"
            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
            "data = b''.join(c.encode('latin-1') for row in rows for c in row)\n"
            "sys.exit(0 if len(rows) == int(sys.argv[3]) and all(len(r) == int(sys.argv[4]) "
            "for r in rows) and data == open(sys.argv[2], 'rb').read() else 1)\n");
  const std::string command = "/usr/bin/python3 '" + Path("read.py") + "' '" + Path("t.csv") +
                              "' '" + Path("in.bin") + "' " + std::to_string(kRecords) + " " +
                              std::to_string(kFields);
  EXPECT_EQ(std::system(command.c_str()), 0);
}

struct ExportCase {
  const char* name;
  std::vector<std::string> options;
  std::string table;
};

class ExportEncodingTest : public CliTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportEncodingTest, WritesTheCellsBytesSo) {
  // The s suffix keeps the zero bytes, at the first of which a plain literal would end. Each
  // literal is one record of 6 bytes.
  WriteFile(Path("in.bin"), "Zo\xEB\0\0\0"s + "\x80\xFF\0\0\0\0"s);
  std::vector<std::string> args = {"export", Path("in.bin"), "--fields", "s6"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliResult r = Run(args);
  EXPECT_EQ(r.code, 0) << r.err;
  // Without -o the table goes to standard output.
  EXPECT_EQ(r.out, GetParam().table);
}

// In UTF-8 a byte from 0x80 up becomes two: 0xEB turns into C3 AB, 0x80 into C2 80 and 0xFF into
// C3 BF. Latin-1 writes the byte itself. The name of the encoding is accepted in capitals too.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ExportEncodingTest,
    ::testing::Values(ExportCase{"Default", {}, "Zo\xC3\xAB\n\xC2\x80\xC3\xBF\n"},
                      ExportCase{"Utf8", {"--encoding", "UTF-8"}, "Zo\xC3\xAB\n\xC2\x80\xC3\xBF\n"},
                      ExportCase{"Latin1", {"--encoding", "latin1"}, "Zo\xEB\n\x80\xFF\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A null problem means that the import must succeed and write bytes; otherwise bytes is not looked
// at.
struct ImportCase {
  const char* name;
  std::vector<std::string> options;
  std::string table;
  std::string bytes;    // the record file written, when it is
  const char* problem;  // the first line on standard error, when there is one
};

class ImportEncodingTest : public CliTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportEncodingTest, ReadsTheTableSo) {
  const ImportCase& c = GetParam();
  // The table comes from standard input, which is why the expected messages start with "-" in
  // place of a file name. A record is 4 bytes of text and 1 of number.
  std::vector<std::string> args = {"import", "-", "--fields", "s4,u1", "-o", Path("out.bin")};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const CliResult r = Run(args, c.table);
  if (c.problem) {
    EXPECT_EQ(r.code, 1);
    // Just the first line is compared, so further lines on standard error do not matter.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.problem);
    EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
  } else {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(Path("out.bin")), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ImportEncodingTest,
    ::testing::Values(
        ImportCase{"Utf8", {}, "Zo\xC3\xAB\t1\n", "Zo\xEB\0\1"s, nullptr},
        ImportCase{"Latin1", {"--encoding", "latin1"}, "Zo\xEB\t1\n", "Zo\xEB\0\1"s, nullptr},
        ImportCase{"Utf8BytesAsLatin1",
                   {"--encoding", "latin1"},
                   "\xC3\xAB\t1\n",
                   "\xC3\xAB\0\0\1"s,
                   nullptr},
        ImportCase{
            "ByteOrderMarkOfACsv", {"--csv"}, "\xEF\xBB\xBF\"ab\",1\n", "ab\0\0\1"s, nullptr},
        ImportCase{"ByteOrderMarkOfATsv",
                   {},
                   "\xEF\xBB\xBF"
                   "ab\t1\n",
                   "ab\0\0\1"s,
                   nullptr},
        ImportCase{"OnlyAByteOrderMark", {}, "\xEF\xBB\xBF", ""s, nullptr},
        ImportCase{"OutsideLatin1",
                   {},
                   "ab\t1\n\xE2\x82\xAC\t2\n",
                   {},
                   "-:2:1: '\xE2\x82\xAC' (U+20AC) is not a Latin-1 character, which a cell's "
                   "byte holds; --encoding latin1 takes the table's bytes as they are"},
        ImportCase{"NotUtf8",
                   {},
                   "Zo\xEB\t1\n",
                   {},
                   "-:1:1: byte 3 is not UTF-8; --encoding latin1 takes the table's bytes as "
                   "they are"},
        ImportCase{"OverlongForm",
                   {},
                   "\xC0\xAF\t1\n",
                   {},
                   "-:1:1: byte 1 is not UTF-8; --encoding latin1 takes the table's bytes as "
                   "they are"}),
    [](const auto& info) { return std::string(info.param.name); });

// A spreadsheet's own titles pass with --fields, whose fields have no names; a layout's names
// are checked.
TEST_F(CliTest, TitlesAreCheckedOnlyAgainstALayoutWithNames) {
  // The byte order mark must be dropped before the titles are compared, or it would be part of the
  // first one. The message expected below quotes the bare 'Name'.
  const std::string table = "\xEF\xBB\xBFName,Stück\nab,1\n";
  const CliResult any =
      Run({"import", "-", "--csv", "--header", "--fields", "s4,u1", "-o", Path("out.bin")}, table);
  EXPECT_EQ(any.code, 0) << any.err;
  EXPECT_EQ(ReadFile(Path("out.bin")), "ab\0\0\1"s);
  // The field's name differs from the title in case alone, which is enough for a mismatch.
  WriteFile(Path("named.layout"), "name s4\ncount u1\n");
  const CliResult named = Run({"import", "-", "--csv", "--header", "--layout", Path("named.layout"),
                               "-o", Path("named.bin")},
                              table);
  EXPECT_EQ(named.code, 1);
  EXPECT_NE(named.err.find("-:1:1: the title 'Name' is not the field's name 'name'"),
            std::string::npos)
      << named.err;
  // The number of titles is checked even with --fields, where there are no names to compare.
  const CliResult count =
      Run({"import", "-", "--csv", "--header", "--fields", "s4", "-o", Path("count.bin")}, table);
  EXPECT_EQ(count.code, 1);
  EXPECT_NE(count.err.find("the first line has 2 titles, but the layout has 1 fields"),
            std::string::npos)
      << count.err;
}

TEST_F(CliTest, DiffAndStatsWriteTextsInTheEncoding) {
  WriteFile(Path("a.bin"), "\xE9t\xE9\0"s);
  // The four letters fill the field with no closing zero, so the cell ends at the field's width.
  WriteFile(Path("b.bin"), "hiver"s.substr(0, 4));
  const CliResult diff = Run({"diff", Path("a.bin"), Path("b.bin"), "--fields", "s4"});
  // As with the diff tool, code 1 says that the files differ and is not a failure.
  EXPECT_EQ(diff.code, 1);
  EXPECT_EQ(diff.out, "changed\t1\t1\t1\t\xC3\xA9t\xC3\xA9\thive\n");
  const CliResult latin1 =
      Run({"diff", Path("a.bin"), Path("b.bin"), "--fields", "s4", "--encoding", "latin1"});
  EXPECT_EQ(latin1.out, "changed\t1\t1\t1\t\xE9t\xE9\thive\n");
  const CliResult stats = Run({"stats", Path("a.bin"), "--fields", "s4", "--column", "1"});
  EXPECT_EQ(stats.code, 0) << stats.err;
  // The value in a "top:" line follows its count and is written in UTF-8 by default, like an
  // exported cell.
  EXPECT_NE(stats.out.find("top: 1 \xC3\xA9t\xC3\xA9\n"), std::string::npos) << stats.out;
}

}  // namespace
}  // namespace recedit::testing
