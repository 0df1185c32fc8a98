// recedit-cli guess: layouts guessed from files that C programs, numpy, GnuCOBOL and the system's
// own tools wrote, used as they stand with --layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "cli_support.h"
#include "cobol_pay_records.h"

namespace recedit::testing {
namespace {

// Writes a 100-byte header, then 5000 records, and prints the values each record holds as TSV.
const char* const kWriter =
    "#include <stdint.h>\n#include <stdio.h>\n#include <string.h>\n"
    "struct item { char name[16]; uint32_t id; uint32_t created; double price; int16_t t; };\n"
    "int main(int argc, char** argv) {\n"
    "  static const char* const names[] = {\"bolt\", \"nut\", \"washer\", \"hinge\", \"spring\"};\n"
    "  FILE* f = fopen(argv[1], \"wb\");\n"
    "  for (int i = 0; i < 100; ++i) fputc((i * 37 + 11) & 0xFF, f);\n"
    "  for (uint32_t i = 0; i < 5000; ++i) {\n"
    "    struct item it; memset(&it, 0, sizeof it);\n"
    "    snprintf(it.name, sizeof it.name, \"%s %u\", names[i % 5], i % 97);\n"
    "    it.id = 1000 + i; it.created = 1600000000u + i * 3607u; it.price = (i % 400) / 4.0 + "
    "0.25;\n"
    "    it.t = (int16_t)(i % 61) - 30;\n"
    "    fwrite(&it, sizeof it, 1, f);\n"
    "    printf(\"%s\\t%u\\t%u\\t%g\\t%d\\n\", it.name, it.id, it.created, it.price, it.t);\n"
    "  }\n"
    "  return fclose(f) != 0;\n"
    "}\n";

class GuessCli : public CliTest {};

// The first count TAB-separated cells of each line.
std::string FirstCells(const std::string& table, std::size_t count) {
  std::string out;
  std::size_t cells = 0;
  for (const char c : table) {
    if (c == '\n') {
      out += '\n';
      cells = 0;
    } else if (c == '\t' && ++cells >= count) {
      continue;
    } else if (cells < count) {
      out += c;
    }
  }
  return out;
}

TEST_F(GuessCli, TheGuessedLayoutExportsTheValuesTheWriterWrote) {
  WriteFile(Path("writer.c"), kWriter);
  ASSERT_EQ(std::system(("gcc -o '" + Path("writer") + "' '" + Path("writer.c") + "' && '" +
                         Path("writer") + "' '" + Path("items.bin") + "' > '" +
                         Path("expected.tsv") + "'")
                            .c_str()),
            0);
  const CliResult guess = Run({"guess", Path("items.bin")});
  ASSERT_EQ(guess.code, 0) << guess.err;
  EXPECT_NE(guess.out.find("# record length 40 "), std::string::npos) << guess.out;
  EXPECT_NE(guess.out.find("\nheader 100\n"), std::string::npos) << guess.out;
  EXPECT_NE(guess.out.find("counts up by 1"), std::string::npos) << guess.out;
  EXPECT_NE(guess.out.find("Unix times 2020\u20132021"), std::string::npos) << guess.out;
  EXPECT_NE(guess.out.find(" u4 time "), std::string::npos) << guess.out;
  WriteFile(Path("items.layout"), guess.out);

  // The writer prints the times as numbers: --raw shows them so.
  const CliResult exported =
      Run({"export", Path("items.bin"), "--layout", Path("items.layout"), "--raw"});
  ASSERT_EQ(exported.code, 0) << exported.err << guess.out;
  EXPECT_EQ(FirstCells(exported.out, 5), ReadFile(Path("expected.tsv"))) << guess.out;
}

TEST_F(GuessCli, AFileWithoutRecordsIsSaidToBeOneAndExitsOne) {
  std::mt19937 random(7);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  WriteFile(Path("noise.bin"), noise);
  WriteFile(Path("README.md"), ReadFile(RECEDIT_SOURCE_DIR "/README.md"));
  WriteFile(Path("zeros.bin"), std::string(100000, '\0'));
  for (const char* name : {"noise.bin", "README.md", "zeros.bin"}) {
    const CliResult r = Run({"guess", Path(name)});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err, "recedit-cli: " + Path(name) + ": no record structure found\n") << name;
  }
}

TEST_F(GuessCli, GivenLengthAndHeaderAreKeptAndCandidatesListed) {
  std::string bytes(7, 'H');
  for (std::uint32_t i = 0; i < 3000; ++i) {
    bytes += "item" + std::to_string(i % 10) + std::string(3, '\0');  // s8
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((i + 500) >> (8 * k));
  }
  WriteFile(Path("items.bin"), bytes);
  const CliResult plain = Run({"guess", Path("items.bin"), "--candidates", "3"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_NE(plain.out.find("# record length 12 "), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\nheader 7\ntext_0 s8 "), std::string::npos) << plain.out;

  const CliResult given = Run({"guess", Path("items.bin"), "--length", "6", "--header", "1"});
  ASSERT_EQ(given.code, 0) << given.err;
  EXPECT_NE(given.out.find("# record length 6 "), std::string::npos) << given.out;
  EXPECT_NE(given.out.find("\nheader 1\n"), std::string::npos) << given.out;

  const CliResult noHeader = Run({"guess", Path("items.bin"), "--header=0", "--length=12"});
  ASSERT_EQ(noHeader.code, 0) << noHeader.err;
  EXPECT_EQ(noHeader.out.find("\nheader "), std::string::npos) << noHeader.out;

  // export's --header still takes no value.
  EXPECT_NE(Run({"export", Path("items.bin"), "--fields", "s12", "--header"}).code, 2);
}

TEST_F(GuessCli, BadNumbersAndForeignOptionsAreUsageErrors) {
  WriteFile(Path("f.bin"), std::string(64, 'x'));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"guess", Path("f.bin"), "--length", "0"},
                                             {"guess", Path("f.bin"), "--length", "x"},
                                             {"guess", Path("f.bin"), "--candidates", "0"},
                                             {"guess", Path("f.bin"), "--header", "-1"},
                                             {"guess", Path("f.bin"), "--header"},
                                             {"guess", Path("f.bin"), "-o", Path("out")},
                                             {"export", Path("f.bin"), "--length", "4"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.code, 2) << args[2] << r.err;
  }
  const CliResult big = Run({"guess", Path("f.bin"), "--header", "64"});
  EXPECT_EQ(big.code, 1);
  EXPECT_NE(big.err.find("leaves no records"), std::string::npos) << big.err;
}

// A file another program wrote, and the record length and header it has.
struct RealFile {
  const char* name;
  std::function<void(const std::filesystem::path& dir, const std::string& file)> make;
  std::uint32_t length;
  std::uint64_t header;
};

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

const RealFile kRealFiles[] = {
    {"utmp_login_records",
     [](const std::filesystem::path& dir, const std::string& file) {
       std::string text;
       for (int i = 0; i < 300; ++i) {
         char line[512];
         std::snprintf(line, sizeof line,
                       "[7] [%05d] [ts/%d] [%-32s] [%-32s] [%-256s] [%-15s] "
                       "[2024-0%d-%02dT10:%02d:00,000000+00:00]\n",
                       1000 + i, i % 10, i % 3 == 0 ? "alice" : "bob",
                       ("pts/" + std::to_string(i % 10)).c_str(),
                       ("host" + std::to_string(i) + ".example").c_str(),
                       ("10.0.0." + std::to_string(i % 250)).c_str(), 1 + i % 9, 1 + i % 28,
                       i % 60);
         text += line;
       }
       WriteFile((dir / "logins.txt").string(), text);
       Shell("utmpdump -r < '" + (dir / "logins.txt").string() + "' > '" + file + "' 2>/dev/null");
     },
     384, 0},
    {"elf_symbol_table",
     [](const std::filesystem::path&, const std::string& file) {
       // The tool's own .symtab, cut out where readelf says it lies.
       Shell(
           "set -- $(readelf -SW '" RECEDIT_CLI_PATH
           "' | sed -n 's/.*\\] \\.symtab *SYMTAB *[0-9a-f]* \\([0-9a-f]*\\) \\([0-9a-f]*\\).*/\\1 "
           "\\2/p') && dd if='" RECEDIT_CLI_PATH "' of='" +
           file +
           "' bs=1M iflag=skip_bytes,count_bytes skip=$((0x$1)) count=$((0x$2)) "
           "status=none");
     },
     24, 0},
    {"wav_frames",
     [](const std::filesystem::path&, const std::string& file) {
       Shell(
           "/usr/bin/python3 -c \"import wave, math, struct\n"
           "w = wave.open('" +
           file +
           "', 'wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)\n"
           "w.writeframes(b''.join(struct.pack('<hh', int(8000 * math.sin(i / 20)), "
           "int(6000 * math.sin(i / 31))) for i in range(20000)))\n"
           "w.close()\"");
     },
     4, 44},
    {"numpy_structured_npy",
     [](const std::filesystem::path&, const std::string& file) {
       Shell(
           "/usr/bin/python3 -c \"import numpy as np\n"
           "a = np.zeros(5000, dtype=[('name', 'S12'), ('id', '<u4'), ('price', '<f8'), "
           "('qty', '<i2')])\n"
           "a['name'] = [b'item %d' % (i % 50) for i in range(5000)]\n"
           "a['id'] = np.arange(5000) + 100\n"
           "a['price'] = (np.arange(5000) % 300) / 4 + 0.5\n"
           "a['qty'] = np.arange(5000) % 17 - 8\n"
           "np.save(open('" +
           file + "', 'wb'), a)\"");
     },
     26, 192},
    {"gnucobol_pay_file",
     [](const std::filesystem::path& dir, const std::string& file) {
       BuildPayPrograms(dir);
       const std::vector<std::string> shown = RunPayProgram(dir, "writer", file);
       ASSERT_FALSE(shown.empty());
       ASSERT_EQ(shown.back(), "47");
     },
     47, 0},
};

class GuessRealFile : public CliTest, public ::testing::WithParamInterface<RealFile> {};

TEST_P(GuessRealFile, FindsTheRecordLengthAndHeader) {
  const std::string file = Path("data.bin");
  GetParam().make(dir, file);
  if (::testing::Test::HasFatalFailure()) return;
  const CliResult r = Run({"guess", file});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find(" (")),
            "# record length " + std::to_string(GetParam().length))
      << r.out;
  const std::string header =
      GetParam().header == 0 ? "" : "\nheader " + std::to_string(GetParam().header) + "\n";
  EXPECT_EQ(r.out.find("\nheader ") == std::string::npos, GetParam().header == 0) << r.out;
  if (GetParam().header != 0) {
    EXPECT_NE(r.out.find(header), std::string::npos) << r.out;
  }
  // The guess reads the file as it stands.
  WriteFile(Path("guess.layout"), r.out);
  const CliResult exported = Run({"export", file, "--layout", Path("guess.layout")});
  EXPECT_EQ(exported.code, 0) << exported.err << r.out;
}

INSTANTIATE_TEST_SUITE_P(Files, GuessRealFile, ::testing::ValuesIn(kRealFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
