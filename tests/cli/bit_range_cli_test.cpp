// A C header's enum, bitfields and time_t, as a C program compiled by gcc writes and prints them:
// export with the header shows exactly what the program printed, in both byte orders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cli_support.h"

namespace recedit::testing {
namespace {

// ORDER makes gcc store every scalar, bitfields included, big-endian.
const char* const kHeader =
    "#include <stdint.h>\n#include <time.h>\n"
    "#ifdef BIG\n#define ORDER __attribute__((scalar_storage_order(\"big-endian\")))\n"
    "#else\n#define ORDER\n#endif\n"
    "enum mode { MODE_OFF, MODE_ON, MODE_AUTO = 7 };\n"
    "struct ORDER rec {\n"
    "  uint32_t id;\n"
    "  enum mode mode;\n"
    "  unsigned kind : 3, dirty : 1, : 4, level : 8;\n"
    "  time_t when;\n"
    "};\n";

// Fills each record with ones first, so that the bits and bytes no member holds are set too.
const char* const kWriter =
    "#include <stdio.h>\n#include <string.h>\n#include \"rec.h\"\n"
    "int main(int argc, char** argv) {\n"
    "  FILE* f = fopen(argv[1], \"wb\");\n"
    "  for (int i = 0; i < 3000; ++i) {\n"
    "    struct rec r;\n"
    "    memset(&r, 0xFF, sizeof r);\n"
    "    r.id = (uint32_t)i; r.mode = (enum mode)(i % 9); r.kind = i % 8; r.dirty = i % 3 == 0;\n"
    "    r.level = (unsigned)(i * 7) & 255;\n"
    "    r.when = (time_t)1734468519 + (time_t)86317 * (i - 500);\n"
    "    fwrite(&r, sizeof r, 1, f);\n"
    "    const unsigned char* bytes = (const unsigned char*)&r;\n"
    "    time_t t = r.when; char when[32];\n"
    "    strftime(when, sizeof when, \"%Y-%m-%d %H:%M:%S\", gmtime(&t));\n"
    "    const char* names[] = {\"MODE_OFF\", \"MODE_ON\"};\n"
    "    printf(\"%u\\t\", r.id);\n"
    "    if (r.mode < 2) printf(\"%s\", names[r.mode]);\n"
    "    else if (r.mode == MODE_AUTO) printf(\"MODE_AUTO\");\n"
    "    else printf(\"%d\", (int)r.mode);\n"
    "    printf(\"\\t%u\\t%u\\t%u\\t%02X%02X%02X%02X\\t%s\\n\", r.kind, r.dirty, r.level,\n"
    "           bytes[12], bytes[13], bytes[14], bytes[15], when);\n"
    "  }\n"
    "  return fclose(f) != 0 || sizeof(struct rec) != 24;\n"
    "}\n";

// Each test compiles and runs the C program above, which writes the records and prints the texts
// expected for them. The parameter is true for big-endian records.
class CHeaderBitsCli : public CliTest, public ::testing::WithParamInterface<bool> {
 protected:
  // rec.h must lie beside writer.c, which includes it by name. The program's first argument is the
  // record file, and its standard output becomes expected.tsv.
  void SetUp() override {
    WriteFile(Path("rec.h"), kHeader);
    WriteFile(Path("writer.c"), kWriter);
    const std::string build = std::string("gcc -std=gnu11 -Wall -Werror") +
                              (GetParam() ? " -DBIG" : "") + " -o '" + Path("writer") + "' '" +
                              Path("writer.c") + "' && '" + Path("writer") + "' '" +
                              Path("recs.bin") + "' > '" + Path("expected.tsv") + "'";
    // The && gives zero only when both the compiler and the program succeed. The program itself
    // fails when the struct does not take 24 bytes, so a different layout stops the test here, not
    // in a later comparison.
    ASSERT_EQ(std::system(build.c_str()), 0);
  }
  // The options that describe the records to the tool; the byte order has to match the one the
  // writer was built with.
  [[nodiscard]] std::vector<std::string> Layout() const {
    std::vector<std::string> args = {"--layout", Path("rec.h"), "--struct", "rec"};
    if (GetParam()) args.push_back("--big-endian");
    return args;
  }
};

TEST_P(CHeaderBitsCli, ExportShowsTheLabelsBitsAndTimesTheProgramPrinted) {
  std::vector<std::string> args = {"export", Path("recs.bin")};
  for (const std::string& a : Layout()) args.push_back(a);
  const CliResult shown = Run(args);
  ASSERT_EQ(shown.code, 0) << shown.err;
  // Compares the whole output: mode values without a label, such as 2, stay numbers, and the four
  // padding bytes show as hex.
  EXPECT_EQ(shown.out, ReadFile(Path("expected.tsv")));

  args = {"info", Path("recs.bin")};
  for (const std::string& a : Layout()) args.push_back(a);
  const CliResult info = Run(args);
  ASSERT_EQ(info.code, 0) << info.err;
  // Fields count from 0, after id and mode. Bits count from the lowest of the 32-bit unit.
  // Little-endian order fills from bit 0: kind 0-2, dirty 3, four unnamed bits, level 8-15.
  // Big-endian order fills from bit 31: kind 29-31, dirty 28, four unnamed bits, level 16-23.
  const std::string ranges = GetParam() ? "2: u4be bits 29-31 kind\n3: u4be bits 28-28 dirty\n"
                                          "4: u4be bits 16-23 level\n"
                                        : "2: u4 bits 0-2 kind\n3: u4 bits 3-3 dirty\n"
                                          "4: u4 bits 8-15 level\n";
  // Searched as one text, so the three lines must follow each other without a line for the unnamed
  // bits.
  EXPECT_NE(info.out.find(ranges), std::string::npos) << info.out;

  // The layout command takes the header as its file, so --layout and its path are left out while
  // --struct and --big-endian stay.
  args = {"layout", Path("rec.h")};
  for (const std::string& a : Layout()) {
    if (a != "--layout" && a != Path("rec.h")) args.push_back(a);
  }
  const CliResult layout = Run(args);
  ASSERT_EQ(layout.code, 0) << layout.err;
  const std::string e = GetParam() ? "be" : "";
  // The bitfields take bytes 8 to 11. The 8-byte time starts at 16, which leaves four padding
  // bytes from 12 and makes 24 in all. The big-endian form gives the lowest bit after @, as in
  // level@16:8; the little-endian form lists the widths in order and so has to include the unnamed
  // :4.
  EXPECT_EQ(layout.out, "id      u4" + e + "\nmode    u4" + e +
                            " enum MODE_OFF=0 MODE_ON=1 MODE_AUTO=7\n        u4" + e +
                            (GetParam() ? " bits kind@29:3 dirty@28:1 level@16:8\n"
                                        : " bits kind:3 dirty:1 :4 level:8\n") +
                            "_pad@12 x4\nwhen    i8" + e + " time\n");
}

// Export and import again give records that show the same: the texts carry every column's bits
// (the bits of the unnamed bitfield, in no column, come back as zeros).
TEST_P(CHeaderBitsCli, ExportThenImportGivesTheSameTexts) {
  // The options for the layout are the same in all three runs, so a difference can come only from
  // the texts or the bytes.
  std::vector<std::string> args = {"export", Path("recs.bin"), "-o", Path("recs.tsv")};
  for (const std::string& a : Layout()) args.push_back(a);
  ASSERT_EQ(Run(args).code, 0);
  args = {"import", Path("recs.tsv"), "-o", Path("back.bin")};
  for (const std::string& a : Layout()) args.push_back(a);
  const CliResult back = Run(args);
  ASSERT_EQ(back.code, 0) << back.err;
  args = {"export", Path("back.bin")};
  for (const std::string& a : Layout()) args.push_back(a);
  const CliResult again = Run(args);
  ASSERT_EQ(again.code, 0) << again.err;
  // Compared with what the C program printed, and as text: the bytes of back.bin may differ from
  // recs.bin in the unnamed bits.
  EXPECT_EQ(again.out, ReadFile(Path("expected.tsv")));
}

// SQL sees each range's value.
TEST_P(CHeaderBitsCli, SqlSeesTheRangesValues) {
  // Sums taken from the program's own texts. Over 3000 records kind runs 375 times through 0 to 7
  // and gives 10500; dirty is set for 1000 of them.
  std::uint64_t kind = 0, dirty = 0, level = 0;
  std::istringstream lines(ReadFile(Path("expected.tsv")));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    // Reads the first five cells; the padding and the time after them are not needed.
    std::string id, mode, k, d, l;
    std::getline(cells, id, '\t');
    std::getline(cells, mode, '\t');
    std::getline(cells, k, '\t');
    std::getline(cells, d, '\t');
    std::getline(cells, l, '\t');
    kind += std::stoull(k);
    dirty += std::stoull(d);
    level += std::stoull(l);
  }
  // The table name in the query is the one before the = of the file argument.
  std::vector<std::string> args = {"sql", "SELECT sum(kind), sum(dirty), sum(level) FROM t",
                                   "t=" + Path("recs.bin")};
  for (const std::string& a : Layout()) args.push_back(a);
  const CliResult r = Run(args);
  ASSERT_EQ(r.code, 0) << r.err;
  // The first line carries the column expressions as the query wrote them.
  EXPECT_EQ(r.out, "sum(kind)\tsum(dirty)\tsum(level)\n" + std::to_string(kind) + "\t" +
                       std::to_string(dirty) + "\t" + std::to_string(level) + "\n");
}

// Bool() runs each test with false and with true, and the lambda makes the byte order part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(ByteOrders, CHeaderBitsCli, ::testing::Bool(), [](const auto& info) {
  return info.param ? "BigEndian" : "LittleEndian";
});

}  // namespace
}  // namespace recedit::testing
