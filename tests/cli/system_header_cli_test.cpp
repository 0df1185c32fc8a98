// C headers that include the system's: real programs (gcc, readelf, utmpdump) make the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "cli_support.h"

namespace recedit::testing {
namespace {

// What a shell command prints; fails the test when it does not succeed.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[4096];
  // fread returns 0 at the end of the output or on an error, which ends the loop. Appending by
  // count keeps zero bytes in the output.
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
  // pclose waits for the shell and gives its wait status, 0 when the command exited with 0. This
  // is an EXPECT because ASSERT needs a function that returns void.
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

// getline keeps an empty cell between two tabs but yields nothing after a final tab: "a", TAB,
// TAB, "b" gives three cells, while "a", TAB gives one. A caller whose last cell may be empty has
// to add a tab first.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
  return cells;
}

class SystemHeaderCli : public CliTest {};

// The symbols cover the kinds compared below: global and static objects and functions, ext, which
// stays undefined in the object file, and common_thing, which -fcommon makes a common symbol
// because it has no initializer.
const char* const kProgram =
    "int counter = 3;\nstatic double ratio;\nconst char name[5] = \"abc\";\nint common_thing;\n"
    "int f(int x) { return x + counter + (int)ratio; }\nstatic int g(void) { return f(2); }\n"
    "int h(void) { return g(); }\nextern int ext(void);\nint k(void) { return ext(); }\n";

TEST_F(SystemHeaderCli, ElfSymbolsReadAsReadelfPrintsThem) {
  WriteFile(Path("p.c"), kProgram);
  (void)Output("gcc -c -fcommon -o '" + Path("p.o") + "' '" + Path("p.c") + "'");
  // The symbol table's place in the file, as readelf gives it.
  std::istringstream sections(Output("readelf -S -W '" + Path("p.o") + "'"));
  std::size_t offset = 0, size = 0;
  for (std::string line; std::getline(sections, line);) {
    // readelf pads the section number, as in "[ 9]", so everything up to the bracket is cut off
    // before the line is split into words. A line without a bracket is taken whole, since npos + 1
    // is 0.
    std::istringstream words(line.substr(line.find(']') + 1));
    std::string name, type, address, off, sz;
    if (words >> name >> type >> address >> off >> sz && name == ".symtab") {
      // readelf -S prints the offset and size in hexadecimal without a prefix, hence the base of
      // 16.
      offset = std::stoul(off, nullptr, 16);
      size = std::stoul(sz, nullptr, 16);
    }
  }
  // Both stay 0 when no .symtab line was found, so the test stops here instead of cutting out an
  // empty table.
  ASSERT_GT(size, 0u);
  WriteFile(Path("symtab.bin"), ReadFile(Path("p.o")).substr(offset, size));

  const CliResult r = Run({"export", Path("symtab.bin"), "--layout", "/usr/include/elf.h",
                           "--struct", "Elf64_Sym", "--header"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream rows(r.out);
  std::string title;
  std::getline(rows, title);
  // The cell indexes below rely on this column order. Reading the title line also leaves rows at
  // the first record.
  EXPECT_EQ(title, "st_name\tst_info\tst_other\tst_shndx\tst_value\tst_size");

  // st_info packs two numbers: the type in its low four bits and the binding above them. A global
  // function has 1 * 16 + 2 = 18, so 18 & 15 gives FUNC and 18 >> 4 gives GLOBAL.
  const std::map<std::string, unsigned> types = {
      {"NOTYPE", 0}, {"OBJECT", 1}, {"FUNC", 2}, {"SECTION", 3}, {"FILE", 4}};
  const std::map<std::string, unsigned> binds = {{"LOCAL", 0}, {"GLOBAL", 1}, {"WEAK", 2}};
  // readelf prints these reserved section indexes as names, while the export prints the plain
  // number, such as 65521 for ABS. Other symbols show the same decimal index in both.
  const std::map<std::string, unsigned> specialSections = {
      {"UND", 0}, {"ABS", 0xfff1}, {"COM", 0xfff2}};
  std::istringstream symbols(Output("readelf -s -W '" + Path("p.o") + "'"));
  std::size_t compared = 0;
  for (std::string line; std::getline(symbols, line);) {
    std::istringstream words(line);
    std::string num, value, sizeText, type, bind, vis, ndx;
    // The blank line and the "Symbol table ..." line have fewer than seven words and fail to
    // parse. The column titles do parse, and "Num:" even ends in a colon like a symbol's number,
    // so they need a test of their own. The symbol's name is not read, as it may be missing.
    if (!(words >> num >> value >> sizeText >> type >> bind >> vis >> ndx) || num.back() != ':' ||
        num == "Num:") {
      continue;
    }
    std::string row;
    // Both listings follow the order of the table, so one exported row is taken for each symbol
    // line.
    ASSERT_TRUE(std::getline(rows, row)) << "no record for symbol " << num;
    const std::vector<std::string> cells = Cells(row);
    ASSERT_EQ(cells.size(), 6u) << row;
    const unsigned info = std::stoul(cells[1]);
    EXPECT_EQ(info & 15, types.at(type)) << line;
    EXPECT_EQ(info >> 4, binds.at(bind)) << line;
    const auto special = specialSections.find(ndx);
    EXPECT_EQ(std::stoul(cells[3]),
              special != specialSections.end() ? special->second : std::stoul(ndx))
        << line;
    EXPECT_EQ(std::stoull(cells[4]), std::stoull(value, nullptr, 16)) << line;
    EXPECT_EQ(cells[5], sizeText) << line;
    ++compared;
  }
  // An Elf64_Sym has 4 + 1 + 1 + 2 + 8 + 8 = 24 bytes. The count shows that the loop skipped no
  // symbol, and the next line that the export wrote no extra row.
  EXPECT_EQ(compared, size / 24);
  EXPECT_FALSE(std::getline(rows, title));
}

TEST_F(SystemHeaderCli, UtmpRecordsReadAsUtmpdumpWroteThem) {
  WriteFile(Path("ut.txt"),
            "[7] [12345] [ts/1] [alice   ] [pts/1       ] [host.example  ] [10.0.0.1       ] "
            "[2024-01-02T03:04:05,123456+00:00]\n"
            "[8] [00099] [ts/2] [bob     ] [pts/2       ] [             ] [0.0.0.0        ] "
            "[2023-12-31T23:59:59,000001+00:00]\n");
  (void)Output("utmpdump -r < '" + Path("ut.txt") + "' > '" + Path("wtmp") + "' 2>/dev/null");
  // The header declares nothing itself, so struct utmp has to be found through the include.
  WriteFile(Path("utmp.h"), "#include <utmp.h>\n");
  const CliResult r =
      Run({"export", Path("wtmp"), "--layout", Path("utmp.h"), "--struct", "utmp", "--header"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream rows(r.out);
  std::string line;
  std::getline(rows, line);
  const std::vector<std::string> titles = Cells(line);
  std::vector<std::map<std::string, std::string>> records;
  while (std::getline(rows, line)) {
    // The added tab keeps a last cell that is empty, which Cells would otherwise drop.
    const std::vector<std::string> cells = Cells(line + "\t");
    auto& record = records.emplace_back();
    for (std::size_t i = 0; i < titles.size() && i < cells.size(); ++i)
      record[titles[i]] = cells[i];
  }
  ASSERT_EQ(records.size(), 2u);
  // The text's padding does not survive: "alice   " reads as "alice" and 00099 as 99. The times
  // are seconds since 1970 in UTC, the second being one second before 2024 began. Members of a
  // nested struct have dotted titles.
  const std::map<std::string, std::string> expected[] = {{{"ut_type", "7"},
                                                          {"ut_pid", "12345"},
                                                          {"ut_id", "ts/1"},
                                                          {"ut_user", "alice"},
                                                          {"ut_line", "pts/1"},
                                                          {"ut_host", "host.example"},
                                                          {"ut_tv.tv_sec", "1704164645"},
                                                          {"ut_tv.tv_usec", "123456"}},
                                                         {{"ut_type", "8"},
                                                          {"ut_pid", "99"},
                                                          {"ut_id", "ts/2"},
                                                          {"ut_user", "bob"},
                                                          {"ut_line", "pts/2"},
                                                          {"ut_host", ""},
                                                          {"ut_tv.tv_sec", "1704067199"},
                                                          {"ut_tv.tv_usec", "1"}}};
  for (std::size_t i = 0; i < 2; ++i) {
    for (const auto& [name, value] : expected[i]) {
      EXPECT_EQ(records[i][name], value) << "record " << i << " " << name;
    }
  }
}

TEST_F(SystemHeaderCli, IncludeFoldersAndDefinitionsReachTheHeader) {
  std::filesystem::create_directory(Path("inc"));
  // part.h lies outside rec.h's own folder and uses WIDTH_T, and rec.h uses N, so the layout
  // depends on all three options. The definitions are given once joined to -D and once as a
  // separate argument.
  WriteFile(Path("inc/part.h"), "struct part { WIDTH_T w; };\n");
  WriteFile(Path("rec.h"),
            "#include <stdint.h>\n#include \"part.h\"\n"
            "struct rec { struct part p; uint8_t tail[N]; };\n");
  const CliResult r = Run({"layout", Path("rec.h"), "--struct", "rec", "-I", Path("inc"),
                           "-DWIDTH_T=uint16_t", "-D", "N=3"});
  EXPECT_EQ(r.code, 0) << r.err;
  // w takes bytes 0 and 1 and tail bytes 2 to 4. The uint16_t aligns the struct to 2, so its size
  // is 6 and one byte of padding is left at offset 5.
  EXPECT_EQ(r.out, "p.w    u2\ntail   x3\n_pad@5 x1\n");

  const CliResult missing = Run({"layout", Path("rec.h"), "--struct", "rec"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("'part.h' file not found"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("-I DIR"), std::string::npos) << missing.err;

  // A malformed definition or an option without its value is a usage error, code 2, unlike the
  // code 1 of a header that cannot be read.
  EXPECT_EQ(Run({"layout", Path("rec.h"), "-D", "2x"}).code, 2);
  EXPECT_EQ(Run({"layout", Path("rec.h"), "-I"}).code, 2);
}

TEST_F(SystemHeaderCli, AnotherTargetWithoutItsHeadersSaysSo) {
  const char* target = "sparc64-linux-gnu";  // no Debian machine here carries its headers
  WriteFile(Path("t.h"), "#include <time.h>\nstruct s { time_t t; };\n");
  const CliResult r = Run({"layout", Path("t.h"), "--target", target});
  EXPECT_EQ(r.code, 1);
  // The error has to come up even where the machine has a time.h of its own, since time_t must not
  // be taken from another target's headers.
  EXPECT_NE(r.err.find("'time.h' file not found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("-I DIR"), std::string::npos) << r.err;
}

// Whatever names a C header gives its members, the layout printed is one the tool reads back.
TEST_F(SystemHeaderCli, PrintedLayoutsAreReadBack) {
  WriteFile(Path("names.h"), "struct s { int a$b; char \xc3\xa9t\xc3\xa9[3]; short _x9; };\n");
  const CliResult printed = Run({"layout", Path("names.h")});
  ASSERT_EQ(printed.code, 0) << printed.err;
  // The names are padded by bytes, not characters: the second one has three letters in five bytes
  // and gets three spaces to reach column 8. The short needs an even offset, which leaves a gap at
  // 7, and the int rounds the size from 10 up to 12.
  EXPECT_EQ(printed.out,
            "a$b     i4\n\xc3\xa9t\xc3\xa9   s3\n_pad@7  x1\n_x9     i2\n_pad@10 x2\n");
  WriteFile(Path("names.layout"), printed.out);
  // 24 bytes make two whole records of 12.
  WriteFile(Path("r.bin"), std::string(24, '\x01'));
  const CliResult read =
      Run({"export", Path("r.bin"), "--layout", Path("names.layout"), "--header"});
  EXPECT_EQ(read.code, 0) << read.err;
  // Padding is a field like the others once the layout is read back, so its names appear among the
  // titles.
  EXPECT_EQ(read.out.substr(0, read.out.find('\n')),
            "a$b\t\xc3\xa9t\xc3\xa9\t_pad@7\t_x9\t_pad@10");
}

}  // namespace
}  // namespace recedit::testing
