#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_support.h"

namespace recedit::testing {
namespace {

// A C program writes records of a time, cents, a mode and a checksum, and prints each record as
// a person reads it: the texts the formatted export must give.
const char* const kWriter =
    "#include <stdio.h>\n#include <stdint.h>\n#include <stdlib.h>\n#include <time.h>\n"
    "struct __attribute__((packed)) rec { uint32_t created; int32_t price; uint8_t mode;\n"
    "  uint32_t crc; };\n"
    "int main(int argc, char** argv) {\n"
    "  FILE* f = fopen(argv[1], \"wb\");\n"
    "  const char* modes[] = {\"off\", \"on\", \"auto\"};\n"
    "  for (int i = 0; i < 3000; ++i) {\n"
    "    struct rec r = {1734468519u + 977u * i, (i - 1500) * 37, (uint8_t)(i % 4),\n"
    "                    2654435761u * (uint32_t)i};\n"
    "    if (i == 2999) { r.created = 4294967295u; r.price = -2147483647 - 1; r.crc = ~0u; }\n"
    "    fwrite(&r, sizeof r, 1, f);\n"
    "    time_t t = r.created; char when[32];\n"
    "    strftime(when, sizeof when, \"%Y-%m-%d %H:%M:%S\", gmtime(&t));\n"
    "    long long p = r.price; long long a = llabs(p);\n"
    "    printf(\"%s\\t%s%lld.%02lld\\t\", when, p < 0 ? \"-\" : \"\", a / 100, a % 100);\n"
    "    if (r.mode < 3) printf(\"%s\", modes[r.mode]); else printf(\"%d\", r.mode);\n"
    "    printf(\"\\t0x%X\\n\", r.crc);\n"
    "  }\n"
    "  return fclose(f) != 0;\n"
    "}\n";

class DisplayFormatCli : public CliTest {
 protected:
  void SetUp() override {
    WriteFile(Path("writer.c"), kWriter);
    const std::string build = "gcc -std=c11 -o '" + Path("writer") + "' '" + Path("writer.c") +
                              "' && '" + Path("writer") + "' '" + Path("recs.bin") + "' > '" +
                              Path("expected.tsv") + "'";
    ASSERT_EQ(std::system(build.c_str()), 0);
    WriteFile(Path("recs.layout"),
              "created u4 time\nprice i4 scale 2\nmode u1 enum off=0 on=1 auto=2\ncrc u4 hex\n");
  }
};

TEST_F(DisplayFormatCli, ExportShowsWhatTheProgramPrintsAndRawTheNumbers) {
  const CliResult shown = Run({"export", Path("recs.bin"), "--layout", Path("recs.layout")});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, ReadFile(Path("expected.tsv")));

  const CliResult raw = Run({"export", Path("recs.bin"), "--layout", Path("recs.layout"), "--raw"});
  ASSERT_EQ(raw.code, 0) << raw.err;
  EXPECT_EQ(raw.out.substr(0, raw.out.find('\n')), "1734468519\t-55500\t0\t0");
}

// Export and import again give the file's bytes, in the formats or as numbers.
TEST_F(DisplayFormatCli, ExportThenImportGivesTheSameBytes) {
  for (const bool raw : {false, true}) {
    std::vector<std::string> args = {"export", Path("recs.bin"), "--layout", Path("recs.layout"),
                                     "-o",     Path("recs.tsv")};
    if (raw) args.push_back("--raw");
    const CliResult out = Run(args);
    ASSERT_EQ(out.code, 0) << out.err;
    args = {"import", Path("recs.tsv"), "--layout", Path("recs.layout"), "-o", Path("back.bin")};
    if (raw) args.push_back("--raw");
    const CliResult back = Run(args);
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(ReadFile(Path("back.bin")), ReadFile(Path("recs.bin"))) << raw;
  }
}

// Sort and statistics go by the number beneath: labels in their numeric order, times by time,
// and the figures in the column's format.
TEST_F(DisplayFormatCli, SortAndStatisticsUseTheNumberBeneath) {
  const CliResult sorted = Run({"sort", Path("recs.bin"), "--layout", Path("recs.layout"),
                                "--column", "3", "-o", Path("sorted.bin")});
  ASSERT_EQ(sorted.code, 0) << sorted.err;
  const CliResult modes = Run({"export", Path("sorted.bin"), "--layout", Path("recs.layout")});
  std::string order;
  for (std::size_t line = 0; line < modes.out.size(); line = modes.out.find('\n', line) + 1) {
    const std::size_t start = modes.out.find('\t', modes.out.find('\t', line) + 1) + 1;
    const std::string mode = modes.out.substr(start, modes.out.find('\t', start) - start);
    if (order.empty() || order.substr(order.rfind(' ') + 1) != mode) order += " " + mode;
  }
  EXPECT_EQ(order, " off on auto 3");

  const CliResult times =
      Run({"stats", Path("recs.bin"), "--layout", Path("recs.layout"), "--column", "1"});
  ASSERT_EQ(times.code, 0) << times.err;
  EXPECT_NE(times.out.find("min: 2024-12-17 20:48:39\nmax: 2106-02-07 06:28:15\n"),
            std::string::npos)
      << times.out;
  const CliResult prices =
      Run({"stats", Path("recs.bin"), "--layout", Path("recs.layout"), "--column", "2"});
  ASSERT_EQ(prices.code, 0) << prices.err;
  EXPECT_NE(prices.out.find("min: -21474836.48\nmax: 554.26\nsum: -21475946.11\n"),
            std::string::npos)
      << prices.out;
}

// A text that is no value of the column's format is refused by import, naming the cell.
TEST_F(DisplayFormatCli, ImportRefusesATextTheFormatDoesNotRead) {
  WriteFile(Path("bad.tsv"), "2024-13-01 00:00:00\t1.00\ton\t0x1\n");
  const CliResult r =
      Run({"import", Path("bad.tsv"), "--layout", Path("recs.layout"), "-o", Path("bad.bin")});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("2024-13-01 00:00:00"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace recedit::testing
