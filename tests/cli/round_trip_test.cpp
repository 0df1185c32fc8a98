/*
 * Runs the command-line tool's export and import on small record files and compares the bytes or
 * text that come out with what the test worked out itself. The parameterized test makes random
 * files, exports them to a table, imports that table with the same field list and header
 * arguments, and expects the first bytes back. The remaining tests take one direction at a time
 * with fixed input, for line ends, quoting and the record count. The tests pass files by name
 * through the fixture's folder, and a step's exit code is asserted before a file it wrote is read.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cli_support.h"
#include "field_list.h"
#include "record_layout.h"

namespace recedit::testing {
namespace {

// A record file of random fields and values under format, as the editor would write it.
struct RandomFile {
  std::vector<FieldDesc> fields;
  std::string bytes;
};

// The order of the draws from random decides the file, so adding or moving one changes what a
// given seed produces.
RandomFile MakeRandomFile(std::mt19937_64& random, const HeaderItems& format, bool withBreaks) {
  RandomFile f;
  // Between 1 and 6 fields, and further down between 1 and 40 records, so neither the layout nor
  // the file is ever empty.
  const std::size_t fieldCount = 1 + random() % 6;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    if (random() % 2 == 0) {
      f.fields.push_back({static_cast<std::uint16_t>(1 + random() % 8), FieldType::Unsigned});
    } else {
      f.fields.push_back({static_cast<std::uint16_t>(1 + random() % 20), FieldType::Asciiz});
    }
  }
  const std::uint64_t records = 1 + random() % 40;
  // The header is written first and is given the record count, so the loop below must append
  // exactly that many records.
  f.bytes = Header(format, f.fields, records).data;
  const RecordLayout layout = LayoutOf(f.fields);
  // One buffer serves the whole file: the fields are encoded into it at their offsets, then it is
  // appended as one record.
  std::string record(layout.recordSize, '\0');
  for (std::uint64_t r = 0; r < records; ++r) {
    for (std::size_t j = 0; j < fieldCount; ++j) {
      const auto& lf = layout.fields[j];
      lf.Encode(RandomCell(random, f.fields[j], withBreaks),
                reinterpret_cast<std::uint8_t*>(record.data() + lf.offset));
    }
    f.bytes += record;
  }
  return f;
}

class RoundTripTest : public CliTest,
                      public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(RoundTripTest, ExportThenImportGivesTheSameBytes) {
  const auto [formatNumber, csv] = GetParam();
  const HeaderItems format = FormatNumber(formatNumber);
  // The seed differs for each parameter pair and is the same on every run: number 3 gives 1006 for
  // TSV and 1007 for CSV. The five rounds share the generator, so they go on to different files.
  std::mt19937_64 random(1000 + formatNumber * 2 + csv);
  for (int round = 0; round < 5; ++round) {
    // Passing csv as withBreaks asks for cells with breaks only in the CSV runs.
    const RandomFile file = MakeRandomFile(random, format, csv);
    WriteFile(Path("in.bin"), file.bytes);
    const std::string table = Path(csv ? "table.csv" : "table.tsv");
    const std::vector<std::string> items = ItemArgs(format);
    const std::string fields = cli::FieldListText(file.fields);

    std::vector<std::string> exportArgs = {"export", Path("in.bin"), "-o",
                                           table,    "--fields",     fields};
    exportArgs.insert(exportArgs.end(), items.begin(), items.end());
    const CliResult exported = Run(exportArgs);
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.err, "");

    std::vector<std::string> importArgs = {"import",        table,      "-o",
                                           Path("out.bin"), "--fields", fields};
    importArgs.insert(importArgs.end(), items.begin(), items.end());
    const CliResult imported = Run(importArgs);
    // The rounds reuse the same file names, so a failed import must end the test here, before an
    // out.bin left by an earlier round could be compared.
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(ReadFile(Path("out.bin")), file.bytes) << "round " << round;
  }
}

// GoogleTest wants unique names of letters and digits: the pair (5, true) becomes Items5Csv.
std::string RoundTripName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
  return "Items" + std::to_string(std::get<0>(info.param)) +
         (std::get<1>(info.param) ? "Csv" : "Tsv");
}

INSTANTIATE_TEST_SUITE_P(EveryHeaderItemCombination, RoundTripTest,
                         ::testing::Combine(::testing::Range(0, 32), ::testing::Bool()),
                         RoundTripName);

TEST_F(CliTest, TsvToStandardOutputIsTheClipboardTextWithLfLineEnds) {
  WriteFile(Path("f.bin"),
            FileBytes().Text("ab").Zeros(2).U(7, 2).Text("\xe9t\xff").Zeros(1).U(65535, 2).data);
  // The clipboard's text holds the bytes, each a Latin-1 character.
  const CliResult r = Run({"export", Path("f.bin"), "--fields", "s4,u2", "--encoding", "latin1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "ab\t7\n\xe9t\xff\t65535\n");
}

// The line feed, the lone carriage return, the comma and the double quote call for quoting, and
// inner quotes are doubled. A tab does not, as it separates nothing in CSV.
TEST_F(CliTest, CsvQuotesOnlyTheCellsThatNeedIt) {
  FileBytes b;
  for (const char* cell : {"plain", "a,b", "say \"hi\"", "two\nlines", "cr\rx", "tab\tok"}) {
    std::string text(cell);
    text.resize(12, '\0');
    b.Text(text);
  }
  WriteFile(Path("f.bin"), b.data);
  const CliResult r = Run({"export", Path("f.bin"), "--fields", "s12", "--csv"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "plain\n\"a,b\"\n\"say \"\"hi\"\"\"\n\"two\nlines\"\n\"cr\rx\"\ntab\tok\n");
}

TEST_F(CliTest, ImportAcceptsCrLfAndALastLineWithoutItsEnd) {
  const std::string expected =
      FileBytes().Text("a").Zeros(3).U(1, 1).Text("b").Zeros(3).U(2, 1).data;
  // The third form mixes both cases: CR LF after the first line and nothing after the last.
  for (const char* table : {"a\t1\r\nb\t2\r\n", "a\t1\nb\t2", "a\t1\r\nb\t2"}) {
    const CliResult r = Run({"import", "-", "-o", Path("out.bin"), "--fields", "s4,u1"}, table);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(Path("out.bin")), expected);
  }
}

TEST_F(CliTest, ImportFillsInTheRecordCountAfterTheRecords) {
  std::string table;
  // 300 does not fit in one byte, so the count checked below needs both bytes of its field.
  for (int i = 0; i < 300; ++i) table += std::to_string(i) + "\n";
  const CliResult r =
      Run({"import", "-", "-o", Path("out.bin"), "--fields", "u2", "--record-count"}, table);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string bytes = ReadFile(Path("out.bin"));
  // Two bytes of count and 300 records of two bytes. This is asserted because LoadU16 then reads
  // the first two bytes.
  ASSERT_EQ(bytes.size(), 2u + 600u);
  EXPECT_EQ(LoadU16(reinterpret_cast<const std::uint8_t*>(bytes.data())), 300);
}

}  // namespace
}  // namespace recedit::testing
