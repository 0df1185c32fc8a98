/*
 * Checks the reading of C headers into record layouts, largely by letting real compilers judge the
 * result. LayoutAssertions turns a layout into static assertions, which the CompilerOracle and
 * SystemTypes tests compile against the same header with clang or gcc, so a wrong offset or size
 * becomes a failed command. The CHeaderLayout tests compare exact columns and messages instead.
 * The hostile cases and the child process cases accept either a result or an exception's text and
 * look for an expected part in it. The compiler tests need clang and gcc on the path.
 */
#include "c_header_layout.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <tuple>

#include "child_process.h"
#include "exception.h"
#include "field_desc_print.h"
#include "temp_dir.h"

namespace recedit {
namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before a
// compiler or the reader opens the file.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Quotes a path for the shell; the text must not hold a single quote itself.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// An empty structName leaves the choice of the struct to the reader.
CHeaderOptions Options(const char* structName, const char* target = "x86_64-linux-gnu",
                       bool bigEndian = false) {
  CHeaderOptions options;
  options.structName = structName;
  options.target = target;
  options.bigEndian = bigEndian;
  return options;
}

struct HeaderCase {
  // Becomes part of the test's name, so it keeps to letters, digits and underscores.
  const char* name;
  const char* structName;
  // Differs from structName for a tagged struct: "rec" is asked for, but C needs "struct rec". The
  // typedef Rec has no tag and is the same in both.
  const char* type;  // the struct as C names it
  const char* text;
};

// Bitfield members must keep the bf_ prefix, because LayoutAssertions goes by it to leave them
// out.
const HeaderCase kHeaders[] = {
    {"scalars", "rec", "struct rec",
     "struct rec { char name[10]; unsigned price; double weight; short s; long l;\n"
     "  long long ll; _Bool ok; float f; signed char sc; unsigned long long u64; };\n"},
    {"pragma_pack", "rec", "struct rec",
     "#pragma pack(push, 1)\n"
     "struct rec { char c; int i; short s; double d; };\n"
     "#pragma pack(pop)\n"},
    {"attribute_packed_and_aligned", "rec", "struct rec",
     "struct inner { char c; int i; } __attribute__((packed));\n"
     "struct rec { char c; _Alignas(16) int i; struct inner in; char tail;\n"
     "  long long big __attribute__((aligned(32))); };\n"},
    {"nested_and_arrays", "Rec", "Rec",
     "#include <stdint.h>\n"
     "struct pos { short x, y; };\n"
     "typedef struct { struct pos pos; struct pos path[2]; int grid[2][3]; uint8_t raw[5];\n"
     "  int8_t sraw[3]; unsigned char text[4]; float f; double d[2]; } Rec;\n"},
    {"bitfields", "rec", "struct rec",
     "struct rec { unsigned bf_a : 3, bf_b : 5, bf_c : 9; char d; unsigned short bf_e : 4;\n"
     "  int bf_f : 20; long long bf_g : 40; int : 0; char bf_h : 2; short s; };\n"},
    {"enums", "rec", "struct rec",
     "enum color { RED, BLUE = 200 };\n"
     "enum __attribute__((packed)) small { S_A = 250 };\n"
     "enum neg { N_A = -1, N_B = 3 };\n"
     "struct rec { enum color c; enum small s; char x; enum neg n; };\n"},
    {"unions_and_anonymous", "rec", "struct rec",
     "struct rec { int kind; union { int i; float f; } u; union { short a; char b[3]; };\n"
     "  struct { char x; int y; }; long double ld; void* p; };\n"},
};

// The targets disagree on basic types: long has 8 bytes on 64-bit Linux but 4 on the others, and
// i386 Linux aligns a double in a struct to 4 bytes. With seven headers this makes 35 tests.
const char* const kTargets[] = {"x86_64-linux-gnu", "i386-linux-gnu", "x86_64-windows-msvc",
                                "arm-linux-gnueabihf", "aarch64-linux-gnu"};

// C that holds only when the compiler lays the struct out as the layout says: its size, and the
// offset and size of every member the layout names one by one. Bitfields (named bf_ here) have
// no offset C can take; the C program's data checks them.
std::string LayoutAssertions(const RecordLayoutSpec& layout, const std::string& type) {
  std::string c = "#include \"rec.h\"\n#include <stddef.h>\n";
  // Sums the lengths of the columns so far, so the layout must list its padding too: a missing
  // _pad column shifts every later offset and fails the assertions.
  std::size_t offset = 0;
  for (const FieldDesc& f : layout.fields) {
    // Names such as pos.x or v[1] are valid in offsetof as they stand. A joined name like a|b, a
    // _pad@ column or an empty name is no member C could look up, so these only move the offset
    // on.
    const std::string& n = f.name;
    if (!n.empty() && n.find('|') == std::string::npos && !n.starts_with("_pad@") &&
        !n.starts_with("bf_")) {
      c += "_Static_assert(offsetof(" + type + ", " + n + ") == " + std::to_string(offset) +
           ", \"offset of " + n + "\");\n";
      // The null pointer is never followed, because sizeof does not evaluate its operand.
      c += "_Static_assert(sizeof(((" + type + "*)0)->" + n + ") == " + std::to_string(f.length) +
           ", \"size of " + n + "\");\n";
    }
    offset += f.length;
  }
  // Covers the padding at the end and the skipped columns as well: the packed struct with char,
  // int, short and double must come to 1 + 4 + 2 + 8 = 15 bytes.
  c += "_Static_assert(sizeof(" + type + ") == " + std::to_string(offset) + ", \"size\");\n";
  return c;
}

class CompilerOracle : public ::testing::TestWithParam<std::tuple<HeaderCase, const char*>> {};

TEST_P(CompilerOracle, LaysOutEveryStructAsTheCompilerDoes) {
  const auto& [header, target] = GetParam();
  testing::TempDir dir("c-header-oracle");
  const std::filesystem::path h = dir.path / "rec.h";
  WriteText(h, header.text);
  const RecordLayoutSpec layout = ReadCHeaderLayout(h.string(), Options(header.structName, target));
  const std::filesystem::path check = dir.path / "check.c";
  WriteText(check, LayoutAssertions(layout, header.type));
  // These flags keep clang to its own headers such as stddef.h and stdint.h, so a foreign target
  // can be checked without its C library. Nothing is compiled to code, as the assertions are
  // decided while parsing.
  const std::string clang = "clang -target " + std::string(target) +
                            " -fsyntax-only -ffreestanding -nostdlibinc " + Quoted(check.string());
  EXPECT_EQ(std::system(clang.c_str()), 0) << LayoutAssertions(layout, header.type);
  // Plain gcc builds for its own default target, so its verdict is only asked for where that is
  // expected to match.
  if (std::string(target) == "x86_64-linux-gnu") {
    const std::string gcc = "gcc -std=gnu11 -fsyntax-only " + Quoted(check.string());
    EXPECT_EQ(std::system(gcc.c_str()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, CompilerOracle,
                         ::testing::Combine(::testing::ValuesIn(kHeaders),
                                            ::testing::ValuesIn(kTargets)),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                              std::get<1>(info.param);
                           // GoogleTest allows no hyphen in a test name, so the first case becomes
                           // scalars_x86_64_linux_gnu.
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

class CHeaderLayout : public ::testing::Test {
 protected:
  // Each call overwrites the same items.h, so a path returned earlier then leads to the new text.
  std::string Header(const std::string& text) {
    const std::filesystem::path h = dir_.path / "items.h";
    WriteText(h, text);
    return h.string();
  }
  // Returns the error's text for an exact comparison. A header that reads without error gives "no
  // error", which matches none of the expected messages.
  std::string Message(const std::string& text, const CHeaderOptions& options = {}) {
    try {
      (void)ReadCHeaderLayout(Header(text), options);
    } catch (const Exception& e) {
      return e.what();
    }
    return "no error";
  }

  // GoogleTest makes a new fixture object for each test, so tests don't share this folder.
  testing::TempDir dir_{"c-header-layout"};
};

TEST_F(CHeaderLayout, MapsEveryKindOfMemberToItsColumn) {
  const RecordLayoutSpec layout = ReadCHeaderLayout(
      Header("#include <stdint.h>\n"
             "struct pos { short x; short y; };\n"
             "enum e { E_A = 200 };\n"
             "struct item { char name[5]; _Bool ok; struct pos pos; float f; double d;\n"
             "  uint8_t raw[2]; int16_t v[2]; enum e kind; unsigned a : 3, b : 4;\n"
             "  union { int i; float g; } u; long double ld; };\n"),
      Options("item"));
  // Padding is named by its offset. The members up to pos.y end at 10, so two bytes bring f to 12
  // and d to 16; v ends at 30, so two more bring kind to 32. The bitfields a and b share the 4
  // bytes at 36, u takes 40 to 44, and ld needs a multiple of 16, hence four bytes of padding
  // before 48.
  const std::vector<FieldDesc> expected = {
      {5, FieldType::Asciiz, "name"},  {1, FieldType::Unsigned, "ok"},
      {2, FieldType::Signed, "pos.x"}, {2, FieldType::Signed, "pos.y"},
      {2, FieldType::Hex, "_pad@10"},  {4, FieldType::Float, "f"},
      {8, FieldType::Float, "d"},      {2, FieldType::Hex, "raw"},
      {2, FieldType::Signed, "v[0]"},  {2, FieldType::Signed, "v[1]"},
      {2, FieldType::Hex, "_pad@30"},  {4, FieldType::Unsigned, "kind"},
      {4, FieldType::Unsigned, "a|b"}, {4, FieldType::Hex, "u"},
      {4, FieldType::Hex, "_pad@44"},  {16, FieldType::Hex, "ld"}};
  EXPECT_EQ(layout.fields, expected);
  EXPECT_EQ(layout.headerBytes, 0u);
}

TEST_F(CHeaderLayout, ReadsNumbersBigEndianWhenAsked) {
  const RecordLayoutSpec layout =
      ReadCHeaderLayout(Header("struct s { unsigned u; int i; double d; char t[2]; };\n"),
                        Options("", "x86_64-linux-gnu", true));
  // Only the numbers change their type; text and padding have no byte order. The double makes the
  // size a multiple of 8, so 18 bytes of members are followed by 6 of padding.
  const std::vector<FieldDesc> expected = {{4, FieldType::UnsignedBE, "u"},
                                           {4, FieldType::SignedBE, "i"},
                                           {8, FieldType::FloatBE, "d"},
                                           {2, FieldType::Asciiz, "t"},
                                           {6, FieldType::Hex, "_pad@18"}};
  EXPECT_EQ(layout.fields, expected);
}

TEST_F(CHeaderLayout, ListsTheStructsAndPicksOne) {
  const std::string h = Header(
      "struct a { int x; };\ntypedef struct { char c; } b;\n"
      "union u { int i; };\nstruct a;\n");
  // The union is not listed, the repeated declaration of a adds no second entry, and the struct
  // without a tag goes by its typedef name.
  EXPECT_EQ(CHeaderStructs(h, {}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ReadCHeaderLayout(h, Options("b")).fields,
            (std::vector<FieldDesc>{{1, FieldType::Signed, "c"}}));
}

// On 64-bit Linux l starts at 8 and d at 16, which gives 24 bytes. On the other three targets long
// has 4 bytes, so l starts at 4 and d at 8, which gives 16.
TEST_F(CHeaderLayout, TargetsLayTheSameHeaderOutDifferently) {
  const std::string h = Header("struct s { char c; long l; double d; };\n");
  const auto sizeOn = [&](const char* target) {
    std::size_t size = 0;
    for (const FieldDesc& f : ReadCHeaderLayout(h, Options("", target)).fields) size += f.length;
    return size;
  };
  EXPECT_EQ(sizeOn("x86_64-linux-gnu"), 24u);
  EXPECT_EQ(sizeOn("i386-linux-gnu"), 16u);
  EXPECT_EQ(sizeOn("x86_64-windows-msvc"), 16u);
  EXPECT_EQ(sizeOn("arm-linux-gnueabihf"), 16u);
}

// The messages are compared whole. They carry a line number where one line is to blame, and only
// the path where the fault concerns the header as a whole or the options.
TEST_F(CHeaderLayout, BadInputSaysWhereAndWhat) {
  EXPECT_EQ(Message("struct s {\n  int a;\n  nonsense b;\n};\n"),
            dir_.path.string() + "/items.h:3: unknown type name 'nonsense'");
  EXPECT_EQ(Message("struct s { int a; };\n", Options("t")),
            dir_.path.string() + "/items.h: there is no struct \"t\" in the header");
  EXPECT_EQ(
      Message("struct s {\n  int n;\n  char data[];\n};\n"),
      dir_.path.string() +
          "/items.h:3: data is a flexible array member: records of a file all have one length");
  EXPECT_EQ(Message("struct s { int a; };\nstruct t { int b; };\n"),
            dir_.path.string() +
                "/items.h: the header defines several structs (s, t): choose one with --struct");
  EXPECT_EQ(
      Message("int x;\n"),
      dir_.path.string() +
          "/items.h: the header defines no struct of its own; name one it includes with --struct");
  // Each of the 70,000 inner arrays would need a column of its own.
  EXPECT_EQ(Message("struct s {\n  char many[70000][1];\n};\n"),
            dir_.path.string() +
                "/items.h:2: the struct needs more than 65535 columns, the most a table has");
  EXPECT_EQ(Message("struct s { int a; };\n", Options("", "nonsense-target")),
            dir_.path.string() +
                "/items.h: the header cannot be read as C for the target \"nonsense-target\"");
}

// A header with the system's time_t and struct timeval, laid out as gcc lays it out for the
// target: on the host, and for i386 where its C headers are installed.
struct SystemTypesCase {
  const char* name;
  const char* target;
  // Must select the same machine as target, or the two sides would lay out different structs.
  const char* gccFlags;
  std::vector<std::string> defines;
};

class SystemTypes : public ::testing::TestWithParam<SystemTypesCase> {};

TEST_P(SystemTypes, LayOutAsGccDoes) {
  const SystemTypesCase& c = GetParam();
  testing::TempDir dir("c-header-system-types");
  const std::filesystem::path h = dir.path / "rec.h";
  WriteText(h,
            "#include <time.h>\n#include <sys/time.h>\n#include <sys/types.h>\n"
            "struct rec { char c; time_t t; struct timeval tv; pid_t pid; off_t off; };\n");
  std::string defines;
  for (const std::string& d : c.defines) defines += " -D" + d;
  // Tries the system headers alone first, so a machine without the 32-bit ones skips the test,
  // while a wrong layout still fails it.
  WriteText(dir.path / "probe.c", "#include <time.h>\n");
  const std::string probe = std::string("gcc ") + c.gccFlags + " -fsyntax-only " +
                            Quoted((dir.path / "probe.c").string()) + " 2>/dev/null";
  if (std::system(probe.c_str()) != 0) {
    GTEST_SKIP() << "the C headers of " << c.target
                 << " are not installed here (Debian: libc6-dev-i386)";
  }
  CHeaderOptions options = Options("rec", c.target);
  // The reader and gcc must get the same macros: _TIME_BITS=64 changes the size of time_t on i386,
  // and with it the offsets of the members that follow.
  options.defines = c.defines;
  const RecordLayoutSpec layout = ReadCHeaderLayout(h.string(), options);
  WriteText(dir.path / "check.c", LayoutAssertions(layout, "struct rec"));
  const std::string gcc = std::string("gcc ") + c.gccFlags + defines +
                          " -std=gnu11 -fsyntax-only " + Quoted((dir.path / "check.c").string());
  EXPECT_EQ(std::system(gcc.c_str()), 0) << LayoutAssertions(layout, "struct rec");
}

// The last case sets both macros because glibc accepts 64-bit times only together with 64-bit file
// offsets.
INSTANTIATE_TEST_SUITE_P(Targets, SystemTypes,
                         ::testing::Values(SystemTypesCase{"host", "x86_64-linux-gnu", "", {}},
                                           SystemTypesCase{"i386", "i386-linux-gnu", "-m32", {}},
                                           SystemTypesCase{
                                               "i386_time64",
                                               "i386-linux-gnu",
                                               "-m32",
                                               {"_TIME_BITS=64", "_FILE_OFFSET_BITS=64"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Headers made to crash, hang or exhaust the reader: each ends at once with a clear message or
// a layout.
struct HostileCase {
  const char* name;
  // A function, so that the large texts are built only when their test runs.
  std::string (*text)();
  const char* expected;  // a part of the error, or of the layout text when it reads
};

// Each struct holds the one before it, so s9999 is nested thousands of levels deep although the
// text grows by just one short line per level.
std::string NestedChain() {
  std::string text = "struct s0 { int a; };\n";
  for (int i = 1; i < 10000; ++i) {
    text += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i - 1) + " x; };\n";
  }
  return text;
}

// 20,000 structs, each held by one other as in a binary heap: only t0 holds them all.
std::string ManyStructs() {
  constexpr int kCount = 20000;
  std::string text;
  // Counts down because C needs a member's struct to be complete: the children 2i+1 and 2i+2 have
  // higher numbers and are thus defined first.
  for (int i = kCount - 1; i >= 0; --i) {
    text += "struct t" + std::to_string(i) + " { int v;";
    for (int child : {2 * i + 1, 2 * i + 2}) {
      if (child < kCount) {
        // Odd children become l and even ones r, so t0 holds t1 as l and t2 as r, and the expected
        // l.r.v is the v of t4. For i = 9999 only child 19999 exists, and the struct gets no r.
        text += " struct t" + std::to_string(child) + (child % 2 ? " l;" : " r;");
      }
    }
    text += " };\n";
  }
  return text;
}

// The sizes are chosen so that visiting every element would be slow or endless. The empty structs
// number about 4.6 quintillion but take no space, so only x remains. The 30,000 elements of three
// ints would make 90,000 columns, past the limit of 65,535.
const HostileCase kHostile[] = {
    {"TenThousandNestedStructs", NestedChain, "nested more than 256 deep"},
    {"ZeroSizeElementsGiveNoColumns",
     [] {
       return std::string(
           "struct e {};\nstruct s { struct e z[2147483647][2147483647]; int x; };\n");
     },
     "x i4\n"},
    {"MillionsOfBitfieldElements",
     [] {
       return std::string("struct b { unsigned a:1; };\nstruct s { struct b z[12000000]; };\n");
     },
     "the struct needs more than 65535 columns"},
    {"ManyColumnsOfManyElements",
     [] { return std::string("struct p { int a, b, c; };\nstruct s { struct p z[30000]; };\n"); },
     "the struct needs more than 65535 columns"},
    {"TheOutermostOfTwentyThousand", ManyStructs, "\nl.r.v "},
};

class HostileHeader : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileHeader, EndsWithAMessageOrALayout) {
  testing::TempDir dir("c-header-hostile");
  const std::filesystem::path h = dir.path / "hostile.h";
  WriteText(h, GetParam().text());
  std::string result;
  // A layout and an error land in the same string, so a case states only the text it expects,
  // whichever way the reading ends.
  try {
    result = LayoutText(ReadCHeaderLayout(h.string(), Options("")));
  } catch (const Exception& e) {
    result = e.what();
  }
  // Shows the first 300 characters at most, as a layout can have thousands of lines.
  EXPECT_NE(result.find(GetParam().expected), std::string::npos) << result.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileHeader, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so a reader that didn't
// check the kind of file first would hang here instead of failing.
TEST(CHeaderFiles, OnlyRegularFilesAreRead) {
  testing::TempDir dir("c-header-files");
  const std::string fifo = (dir.path / "fifo.h").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    try {
      (void)ReadCHeaderLayout(path, Options(""));
      ADD_FAILURE() << path << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(),
                path + ": not a regular file (a device, FIFO or socket), so it is not read");
    }
  }
}

// Includes that name a device or a FIFO, as written or made by a macro: the header is refused
// with the path, and nothing waits for a writer or reads a device for ever.
struct IncludeCase {
  const char* name;
  const char* header;  // DIR stands for the test's folder
  const char* expected;
};

// A direct include is reported with the file and line that hold it, even one level down, as in
// inner.h:2. For a name made by a macro the message gives top.h without a line.
const IncludeCase kIncludes[] = {
    {"ADevice", "#include \"/dev/zero\"\n", "top.h:1: /dev/zero: not a regular file"},
    {"StandardInput", "#include \"/dev/stdin\"\n", "top.h:1: /dev/stdin: not a regular file"},
    {"AFifoBeside", "struct s { int x; };\n#include \"fifo.h\"\n",
     "top.h:2: DIR/fifo.h: not a regular file"},
    {"AFifoInAnIncludeFolder", "#include <pipe.h>\n",
     "top.h:1: DIR/inc/pipe.h: not a regular file"},
    {"AnIncludeOfAnInclude", "#include \"inner.h\"\n",
     "DIR/inner.h:2: /dev/zero: not a regular file"},
    {"ADeviceAMacroNames", "#define F \"/dev/null\"\n#include F\n",
     "top.h: /dev/null: not a regular file"},
    {"AFifoAMacroNames", "#define F \"DIR/late.h\"\n#include F\n",
     "top.h: DIR/late.h: not a regular file"},
};

class HostileInclude : public ::testing::TestWithParam<IncludeCase> {
 protected:
  static std::string Replaced(std::string text, const std::string& dir) {
    // Searches from the start after each replacement, so dir must not contain DIR itself.
    for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
    return text;
  }
};

TEST_P(HostileInclude, IsRefusedWithItsPath) {
  testing::TempDir dir("c-header-include");
  const std::string d = dir.path.string();
  std::filesystem::create_directory(dir.path / "inc");
  // Nobody writes to fifo.h and inc/pipe.h, so opening either for reading would block.
  for (const char* fifo : {"fifo.h", "inc/pipe.h", "late.h"}) {
    ASSERT_EQ(::mkfifo((d + "/" + fifo).c_str(), 0600), 0);
  }
  WriteText(dir.path / "inner.h", "struct s { int x; };\n#include \"/dev/zero\"\n");
  // The struct t that follows would give a layout without the expected text, so an include that
  // was silently skipped fails the test.
  WriteText(dir.path / "top.h", Replaced(GetParam().header, d) + "struct t { int y; };\n");
  // Standard input is a pipe that nobody writes.
  int pipe[2];
  // The write end stays open in this process, so reading /dev/stdin would wait rather than meet an
  // end of file.
  ASSERT_EQ(::pipe(pipe), 0);
  // Keeps the real standard input so that it can be put back afterwards.
  const int standardInput = ::dup(0);
  ::dup2(pipe[0], 0);
  // A FIFO that a macro names is opened before anything can check it: a writer lets it end.
  std::atomic<bool> done = false;
  std::thread writer([&] {
    while (!done) {
      // Without blocking, opening a FIFO for writing fails while nobody has it open for reading,
      // so the loop tries again. Once a reader is there the open succeeds, and closing it at once
      // gives that reader an end of file.
      const int fd = ::open((d + "/late.h").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        return;
      }
      std::this_thread::yield();
    }
  });
  CHeaderOptions options = Options("t");
  // Lets the include of pipe.h in angle brackets be found in the inc folder.
  options.includeDirs = {d + "/inc"};
  std::string result;
  try {
    result = LayoutText(ReadCHeaderLayout((dir.path / "top.h").string(), options));
  } catch (const Exception& e) {
    // Catching the error here also lets control reach the join below; destroying a thread that is
    // still joinable would end the whole test program.
    result = e.what();
  }
  // Must come before the join: in the cases that never open late.h the writer would otherwise loop
  // for ever.
  done = true;
  writer.join();
  ::dup2(standardInput, 0);
  // Closed only after standard input is restored, since the saved descriptor is needed for that.
  for (const int fd : {standardInput, pipe[0], pipe[1]}) ::close(fd);
  EXPECT_NE(result.find(Replaced(GetParam().expected, d)), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInclude, ::testing::ValuesIn(kIncludes),
                         [](const auto& info) { return std::string(info.param.name); });

// Work that never ends, takes all memory or crashes ends in its child process, with a message.
struct ChildCase {
  const char* name;
  std::string (*work)();
  const char* expected;  // the result, or a part of the error
  // The time is generous, so cases without limits of their own are not cut short on a slow
  // machine; the memory limit is 16 MB.
  ChildLimits limits = {std::chrono::seconds(60), 16 << 20};
};

// The cases cover an answer, an exception, a stop by time, a stop by memory and a signal.
const ChildCase kChildren[] = {
    {"Answers", [] { return std::string("layout"); }, "layout"},
    {"Fails", []() -> std::string { throw Exception("top.h:3: bad"); }, "top.h:3: bad"},
    {"NeverEnds",
     []() -> std::string {
       // Sleeps without using the processor, so only a limit on elapsed time can end it. The loop
       // is needed because pause returns after a handled signal.
       for (;;) ::pause();
     },
     "top.h: reading it was stopped after 1 s",
     {std::chrono::seconds(1), 16 << 20}},
    {"TakesAllMemory",
     []() -> std::string {
       std::vector<std::unique_ptr<char[]>> kept;
       for (;;) {
         // Every block is kept, so the memory in use grows by 1 MB a round and passes the limit
         // after about sixteen.
         kept.emplace_back(new char[std::size_t{1} << 20]);
         // Written through volatile, each page is the child's own and the loop cannot be elided.
         volatile char* page = kept.back().get();
         for (std::size_t at = 0; at < std::size_t{1} << 20; at += 4096) page[at] = 1;
       }
     },
     "top.h: reading it was stopped at 16 MB of memory"},
    {"Crashes", []() -> std::string { std::abort(); }, "top.h: reading it crashed (Aborted)"},
};

class ChildProcess : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildProcess, EndsWithTheAnswerOrAMessage) {
  std::string result;
  try {
    // The name top.h is what the messages about a stopped or crashed child begin with; the
    // exception thrown by the work brings its own text.
    result = RunInChildProcess(GetParam().work, "top.h", GetParam().limits);
  } catch (const Exception& e) {
    result = e.what();
  }
  EXPECT_NE(result.find(GetParam().expected), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildProcess, ::testing::ValuesIn(kChildren),
                         [](const auto& info) { return std::string(info.param.name); });

// The memory a caller already holds (an editor's tables) is not the child's: a child that adds
// little answers, however much the caller holds.
TEST(ChildProcessMemory, CountsOnlyWhatTheChildAdds) {
  // Filling the vector makes its pages really occupied. At 256 MB it is four times the limit given
  // below, so counting inherited memory would stop the child.
  std::vector<char> held(std::size_t{256} << 20, 'x');
  const std::string answer = RunInChildProcess(
      [&] {
        // Alive long enough to be measured, as a parse is.
        ::poll(nullptr, 0, 200);
        // Reading the caller's vector shows that the child sees the memory it inherited, and the
        // answer must be its last character.
        return std::string(1, held.back());
      },
      "top.h", {std::chrono::seconds(30), 64 << 20});
  EXPECT_EQ(answer, "x");
}

}  // namespace
}  // namespace recedit
