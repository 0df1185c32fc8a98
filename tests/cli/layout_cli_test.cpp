/*
 * Checks the tool's record layouts against a real C compiler. The fixture compiles a small C
 * program with gcc, lets it write three structs after a 16-byte header, and derives a layout file
 * from the same C header through the layout command. The tests then read, export and re-import
 * those records, turn the layout back into C for gcc to check, and go through layouts, headers and
 * arguments that must be refused. Since the fixture runs gcc before each test, the tests need gcc
 * and a shell.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "cli_support.h"

namespace recedit::testing {
namespace {

// The members are chosen to give gcc something to align: a nested struct, two bit-fields sharing
// storage, and a double that needs padding in front of it. The expected texts in the tests follow
// from this struct, so a change here must be carried over to them.
const char* const kItemHeader =
    "#include <stdint.h>\n"
    "struct pos { short x, y; };\n"
    "struct item { char name[12]; uint32_t price; float weight; uint8_t flags[2];\n"
    "  struct pos pos; unsigned a : 3, b : 4; double d; };\n";

// Writes a file as a C program compiled here does: a 16-byte header, then the records.
const char* const kWriter =
    "#include <stdio.h>\n#include <string.h>\n#include \"items.h\"\n"
    "int main(int argc, char** argv) {\n"
    "  FILE* f = fopen(argv[1], \"wb\");\n"
    "  fwrite(\"HEADER0123456789\", 1, 16, f);\n"
    "  for (int i = 0; i < 3; ++i) {\n"
    "    struct item it; memset(&it, 0, sizeof it);\n"
    "    snprintf(it.name, sizeof it.name, \"item %d\", i);\n"
    "    it.price = 4000000000u + i; it.weight = 1.5f * i; it.flags[0] = 1; it.flags[1] = 0xfe;\n"
    "    it.pos.x = -i; it.pos.y = 7; it.a = 5; it.b = 9; it.d = 0.25;\n"
    "    fwrite(&it, sizeof it, 1, f);\n"
    "  }\n"
    "  return fclose(f) != 0;\n"
    "}\n";

class LayoutCli : public CliTest {
 protected:
  // The order matters: the header must exist before gcc compiles the writer that includes it, and
  // before the layout command reads it.
  void SetUp() override {
    WriteFile(Path("items.h"), kItemHeader);
    WriteFile(Path("writer.c"), kWriter);
    const std::string build = "gcc -std=c11 -o '" + Path("writer") + "' '" + Path("writer.c") +
                              "' && '" + Path("writer") + "' '" + Path("items.bin") + "'";
    // The && runs the writer only if gcc succeeded, so 0 means that both did. A fatal failure here
    // keeps the test body from running on missing files.
    ASSERT_EQ(std::system(build.c_str()), 0);
    // A C header cannot tell that 16 bytes come before the records, so that line is put in front
    // of the printed layout.
    WriteFile(Path("items.layout"), "header 16\n" + Run({"layout", Path("items.h")}).out);
  }
};

TEST_F(LayoutCli, PrintsTheLayoutOfACHeader) {
  const CliResult r = Run({"layout", Path("items.h")});
  EXPECT_EQ(r.code, 0) << r.err;
  // By offset: name 0, price 12, weight 16, flags 20, pos.x 22, pos.y 24, the bit-fields 26. That
  // ends at 28, and d must start at a multiple of 8, so four padding bytes lead up to 32 and the
  // record ends at 40. A char array becomes a string, a uint8_t array becomes hex.
  EXPECT_EQ(r.out,
            "name    s12\nprice   u4\nweight  f4\nflags   x2\npos.x   i2\npos.y   i2\n"
            "        u2 bits a:3 b:4\n_pad@28 x4\nd       f8\n");
}

TEST_F(LayoutCli, ReadsWhatACProgramWrote) {
  const CliResult info = Run({"info", Path("items.bin"), "--layout", Path("items.layout")});
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("0: s12 name\n1: u4 price\n"), std::string::npos) << info.out;
  // The file has 16 + 3 * 40 = 136 bytes, so the size alone gives (136 - 16) / 40 = 3 records.
  EXPECT_NE(info.out.find("records by size: 3\n"), std::string::npos) << info.out;

  const CliResult table =
      Run({"export", Path("items.bin"), "--layout", Path("items.layout"), "--header"});
  EXPECT_EQ(table.code, 0) << table.err;
  // The prices lie above 2147483647 and would come out negative if read as signed. The padding
  // column is zero because the writer clears each struct with memset before filling it; otherwise
  // its bytes would be indeterminate.
  EXPECT_EQ(table.out,
            "name\tprice\tweight\tflags\tpos.x\tpos.y\ta\tb\t_pad@28\td\n"
            "item 0\t4000000000\t0\t01FE\t0\t7\t5\t9\t00000000\t0.25\n"
            "item 1\t4000000001\t1.5\t01FE\t-1\t7\t5\t9\t00000000\t0.25\n"
            "item 2\t4000000002\t3\t01FE\t-2\t7\t5\t9\t00000000\t0.25\n");

  WriteFile(Path("items.tsv"), table.out);
  const CliResult back = Run({"import", Path("items.tsv"), "--layout", Path("items.layout"),
                              "--header", "-o", Path("back.bin")});
  EXPECT_EQ(back.code, 0) << back.err;
  // The table holds no header bytes: they come back as zeros, the records as they were.
  const std::string original = ReadFile(Path("items.bin"));
  EXPECT_EQ(ReadFile(Path("back.bin")), std::string(16, '\0') + original.substr(16));
}

// The opposite direction: a layout becomes a C struct. With -fsyntax-only gcc writes no object
// file but still evaluates the static_assert, so a struct of another size than 40 fails the
// compilation.
TEST_F(LayoutCli, WritesACHeaderThatGccCompiles) {
  const CliResult r = Run({"layout", Path("items.layout"), "--c", "item_record"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("static_assert(sizeof(struct item_record) == 40"), std::string::npos);
  WriteFile(Path("item_record.h"), r.out);
  WriteFile(Path("check.c"), "#include \"item_record.h\"\nint main(void) { return 0; }\n");
  const std::string gcc = "gcc -std=c11 -Wall -Werror -fsyntax-only '" + Path("check.c") + "'";
  EXPECT_EQ(std::system(gcc.c_str()), 0) << r.out;
}

// The table has a title line and no records, so the refusal can only come from the titles. The
// first one matches; the second gives position 1:2.
TEST_F(LayoutCli, ImportChecksTheTitleLine) {
  WriteFile(Path("t.tsv"), "name\tcost\n");
  WriteFile(Path("two.layout"), "name s8\nprice u4\n");
  const CliResult r = Run(
      {"import", Path("t.tsv"), "--layout", Path("two.layout"), "--header", "-o", Path("out.bin")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(":1:2: the title 'cost' is not the field's name 'price'"), std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

// One failing command line. An argument that starts with @ names a file in the test's directory;
// message needs to be only a part of standard error.
struct BadLayoutRun {
  std::vector<std::string> args;
  int code;
  const char* message;
};

class LayoutCliErrors : public LayoutCli, public ::testing::WithParamInterface<BadLayoutRun> {};

TEST_P(LayoutCliErrors, SayWhatIsWrong) {
  WriteFile(Path("bad.layout"), "name s8\nprice u3x\n");
  // Nobody writes to these pipes, so a tool that simply opened one for reading would hang. The
  // cases that name them pass only if the file's kind is checked first.
  ASSERT_EQ(::mkfifo(Path("fifo.layout").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("fifo.h").c_str(), 0600), 0);
  // /dev/zero never ends, so an include of it has to be refused before it is read.
  WriteFile(Path("zero.h"), "#include \"/dev/zero\"\nstruct z { int a; };\n");
  WriteFile(Path("waits.h"), "#include \"fifo.h\"\nstruct w { int a; };\n");
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    // The parameters are built before any fixture exists, so the directory can be filled in only
    // here.
    args.push_back(a.starts_with("@") ? Path(a.substr(1)) : a);
  }
  const CliResult r = Run(args);
  EXPECT_EQ(r.code, GetParam().code);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// Code 1 goes with files that are missing or wrong, code 2 with a command line that is wrong in
// itself, such as "int", a C keyword that cannot name a struct.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCliErrors,
    ::testing::Values(
        BadLayoutRun{{"info", "@items.bin", "--layout", "@bad.layout"},
                     1,
                     "bad.layout:2: unknown type \"u3x\""},
        BadLayoutRun{{"info", "@items.bin", "--layout", "@items.h", "--struct", "nope"},
                     1,
                     "there is no struct \"nope\" in the header"},
        BadLayoutRun{{"info", "@items.bin", "--layout", "@items.layout", "--fields", "u4"},
                     2,
                     "--fields and --layout cannot be mixed"},
        BadLayoutRun{{"layout", "@items.layout", "--c", "int"}, 2, "--c: 'int' is no C identifier"},
        BadLayoutRun{{"info", "@items.bin", "--c", "x"}, 2, "--c belongs to the layout command"},
        BadLayoutRun{{"layout", "@missing.h"}, 1, "missing.h"},
        BadLayoutRun{{"info", "@items.bin", "--layout", "@fifo.layout"},
                     1,
                     "fifo.layout: not a regular file"},
        BadLayoutRun{{"layout", "@zero.h"}, 1, "zero.h:1: /dev/zero: not a regular file"},
        BadLayoutRun{{"info", "@items.bin", "--layout", "@waits.h"}, 1, "waits.h:1: "},
        BadLayoutRun{{"layout", "@waits.h"}, 1, "/fifo.h: not a regular file"}));

}  // namespace
}  // namespace recedit::testing
