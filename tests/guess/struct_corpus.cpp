/*
 * Generates a C program that writes random structs to files, then runs it and reads back the
 * layout it reports. CorpusWriterSource draws the members and emits one struct and one write
 * function for each, with a main that picks one by number. WriteCorpusFile starts the compiled
 * program through a shell: the records go to the named file, while the layout returns on standard
 * output as the record size followed by offset:size:kind items. Kinds travel as the integers of
 * GuessedKind, so the source must be generated with the same enumeration that reads the output.
 */
#include "struct_corpus.h"

#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

namespace recedit::testing {
namespace {

// A member: its declaration, the statement that fills it for record i, and its kind.
struct Member {
  std::string declaration;
  // Has no semicolon, as CorpusWriterSource adds it, and may use r, the record, and i, its index.
  std::string fill;
  GuessedKind kind;
};

// Numbers drawn from rng here become literals in the C source, while rnd() is called later by the
// generated program for each record.
Member RandomMember(std::mt19937& rng, std::size_t n) {
  const std::string f = "f" + std::to_string(n);
  const std::string r = "r." + f;
  const auto pick = [&](int count) {
    return static_cast<int>(rng() % static_cast<unsigned>(count));
  };
  // Text takes three of the sixteen draws, and only 15 reaches the default.
  switch (pick(16)) {
    case 0:
    case 1:
    case 2: {
      static const int kLengths[] = {8, 12, 16, 20, 24, 32, 40, 48, 64};
      const int length = kLengths[pick(9)];
      // About one text field in six is padded with spaces instead of zeros.
      const bool spaced = pick(6) == 0;
      return {"char " + f + "[" + std::to_string(length) + "]",
              std::string(spaced ? "put_spaced(" : "put_text(") + r + ", " +
                  std::to_string(length) + ")",
              GuessedKind::Text};
    }
    case 3:
      // Rises by one per record from a random start below 100,000.
      return {"uint32_t " + f, r + " = " + std::to_string(rng() % 100000) + "u + (uint32_t)i",
              GuessedKind::Integer};
    case 4:
      return {"uint64_t " + f, r + " = " + std::to_string(rng() % 1000000) + "u + i",
              GuessedKind::Integer};
    case 5:
      return {"uint16_t " + f, r + " = (uint16_t)(rnd() % 1000)", GuessedKind::Integer};
    case 6:
      // The modulus is 2 to 31, so a field holds small numbers, 30 at the most.
      return {"uint8_t " + f, r + " = (uint8_t)(rnd() % " + std::to_string(2 + pick(30)) + ")",
              GuessedKind::Integer};
    case 7:
      // Runs from -40 to 50, so both signs occur.
      return {"int16_t " + f, r + " = (int16_t)((int)(rnd() % 91) - 40)", GuessedKind::Integer};
    case 8:
      return {"int32_t " + f, r + " = (int32_t)(rnd() % 200001) - 100000", GuessedKind::Integer};
    case 9:
      return {"double " + f, r + " = (double)(rnd() % 100000 + 50) / 100.0", GuessedKind::Float};
    case 10:
      return {"float " + f, r + " = (float)(rnd() % 20000 + 5) / 100.0f", GuessedKind::Float};
    case 11:
      // The sum stays below 1735689600, which fits in 32 bits, signed or unsigned.
      return {"uint32_t " + f, r + " = 1546300800u + rnd() % 189388800u", GuessedKind::Time};
    case 12:
      return {"int64_t " + f, r + " = 1546300800 + (int64_t)(rnd() % 189388800u)",
              GuessedKind::Time};
    case 13:
      // On a little-endian machine the swap stores the number in big-endian order.
      return {"uint32_t " + f, r + " = __builtin_bswap32(rnd() % 100000)", GuessedKind::Integer};
    case 14:
      // Two, four or eight bytes that the statement leaves alone, so they keep the zeros of the
      // memset before each record.
      return {"uint8_t " + f + "[" + std::to_string(2 << pick(3)) + "]", "(void)0",
              GuessedKind::Constant};
    default:
      return {"int32_t " + f, r + " = (int32_t)(rnd() % 5000)", GuessedKind::Integer};
  }
}

// The generator starts from a fixed state that isn't zero, since zero would stay zero for ever;
// the same arguments therefore write the same file. put_text leaves the field's last byte
// untouched and relies on the cleared record for its terminator. put_spaced writes no terminator:
// "saffron" in 8 bytes ends in one space. Three words of at most 8 letters make 26 characters,
// well within the text buffers.
constexpr const char* kPrelude = R"(#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t state = 2463534242u;
static uint32_t rnd(void) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
static const char* const words[] = {"anna", "bolt", "cedar", "delta", "ember", "fjord", "grain",
  "harbor", "iris", "juniper", "kestrel", "lumen", "marble", "nectar", "onyx", "pepper", "quill",
  "raven", "saffron", "thistle", "umber", "violet", "willow", "xenon", "yarrow", "zephyr",
  "Smith", "Jones", "Garcia", "Miller", "Davis", "Lopez", "Wilson", "Anderson", "Thomas"};
/* One to three words, cut to fit the field with its terminating zero. */
static void put_text(char* field, size_t size) {
  char text[256] = "";
  int n = 1 + (int)(rnd() % 3);
  for (int k = 0; k < n; ++k) {
    if (k > 0) strcat(text, " ");
    strcat(text, words[rnd() % (sizeof words / sizeof words[0])]);
  }
  strncpy(field, text, size - 1);
}
static void put_spaced(char* field, size_t size) {
  char text[257];
  memset(field, ' ', size);
  put_text(text, sizeof text);
  memcpy(field, text, strlen(text) < size ? strlen(text) : size);
}
)";

}  // namespace

// The draws run struct by struct from one engine, so asking for more structs leaves the earlier
// ones unchanged.
std::string CorpusWriterSource(std::size_t structs, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::ostringstream c;
  c << kPrelude;
  for (std::size_t k = 0; k < structs; ++k) {
    // Three to ten members.
    const std::size_t count = 3 + rng() % 8;
    std::vector<Member> members;
    for (std::size_t n = 0; n < count; ++n) members.push_back(RandomMember(rng, n));
    c << "struct s" << k << " {\n";
    for (const Member& m : members) c << "  " << m.declaration << ";\n";
    c << "};\nstatic void write" << k << "(FILE* out, uint64_t records) {\n  struct s" << k
      << " r;\n  printf(\"%zu\", sizeof r);\n";
    // The generated program prints offsetof and sizeof itself, so the expected layout comes from
    // the compiler that built it and is not computed here.
    for (std::size_t n = 0; n < members.size(); ++n) {
      c << "  printf(\" %zu:%zu:" << static_cast<int>(members[n].kind) << "\", offsetof(struct s"
        << k << ", f" << n << "), sizeof r.f" << n << ");\n";
    }
    // Clearing the whole record also zeroes the padding between members, which would otherwise
    // hold stray stack bytes.
    c << "  for (uint64_t i = 0; i < records; ++i) {\n    memset(&r, 0, sizeof r);\n";
    for (const Member& m : members) c << "    " << m.fill << ";\n";
    c << "    fwrite(&r, sizeof r, 1, out);\n  }\n}\n";
  }
  // The random header bytes are written before the records and use the same generator, so another
  // header length also changes the random values in the records.
  c << "int main(int argc, char** argv) {\n"
       "  if (argc != 5) return 2;\n"
       "  FILE* out = fopen(argv[2], \"wb\");\n"
       "  if (!out) return 1;\n"
       "  for (long h = atol(argv[4]); h > 0; --h) fputc((int)(rnd() & 0xFF), out);\n"
       "  switch (atoi(argv[1])) {\n";
  for (std::size_t k = 0; k < structs; ++k) {
    c << "    case " << k << ": write" << k << "(out, strtoull(argv[3], 0, 10)); break;\n";
  }
  // The result of fclose becomes the exit status, so data that cannot be flushed at the end is
  // reported as a failure.
  c << "    default: return 2;\n  }\n  return fclose(out) == 0 ? 0 : 1;\n}\n";
  return c.str();
}

CorpusFile WriteCorpusFile(const std::string& writer, std::size_t k, const std::string& path,
                           std::uint64_t records, std::uint64_t header) {
  const std::string command = "'" + writer + "' " + std::to_string(k) + " '" + path + "' " +
                              std::to_string(records) + " " + std::to_string(header);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  // Reads to the end of the output before pclose, so the writer can't be cut off while it is still
  // printing.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // Also catches a shell that cannot start the writer, which popen itself does not report.
  if (::pclose(pipe) != 0) throw std::runtime_error(command + " failed");
  // The header length is the one asked for; the writer doesn't print it.
  CorpusFile file{path, 0, header, {}};
  std::istringstream in(out);
  in >> file.recordSize;
  std::string item;
  while (in >> item) {
    CorpusField field;
    int kind = 0;
    // All three numbers must be read: an item such as "8:4" gives two and throws.
    if (std::sscanf(item.c_str(), "%zu:%zu:%d", &field.offset, &field.size, &kind) != 3) {
      throw std::runtime_error("unreadable layout item " + item);
    }
    field.kind = static_cast<GuessedKind>(kind);
    file.fields.push_back(field);
  }
  return file;
}

}  // namespace recedit::testing
