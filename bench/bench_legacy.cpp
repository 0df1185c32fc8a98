// recedit-cli's export of 10,000,000 legacy records (a packed and an EBCDIC zoned decimal and an
// EBCDIC text: 28 bytes a record) beside a floor measured in turn with it: reading the file in
// blocks, decoding each field with code written for its type alone and writing the table. The
// bound: export within 1.5 times the floor, in under 64 MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "code_page.h"
#include "export_beside_floor.h"
#include "field_desc.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecords = 10'000'000;
constexpr std::uint64_t kRecordSize = 5 + 7 + 16;
constexpr const char* kFieldList = "p5.2,z7.2e,e16";

// Valid numbers and EBCDIC words, as a mainframe's records hold them.
const std::string& InputFile() {
  static const std::string path = GeneratedRecordFile(
      "legacy-10m.bin", kRecords, kRecordSize, 33,
      [](std::vector<char>& block, std::mt19937_64& random) {
        const CodePageMap& ebcdic = CodePageMapOf(CodePage::Ibm037);
        std::uint64_t v = random();
        for (int i = 0; i < 5; ++i, v /= 100) {
          const auto d = static_cast<unsigned>(v % 100);
          block.push_back(static_cast<char>(i == 0 ? (d % 10) << 4 | (d & 1 ? 0xD : 0xC)
                                                   : (d / 10) << 4 | d % 10));
        }
        std::reverse(block.end() - 5, block.end());
        for (int i = 0; i < 7; ++i, v /= 10) {
          block.push_back(static_cast<char>((i < 6 ? 0xF0 : (v & 1) ? 0xD0 : 0xC0) | v % 10));
        }
        const std::size_t length = random() % 17;
        for (std::size_t i = 0; i < 16; ++i) {
          block.push_back(static_cast<char>(
              ebcdic
                  .fromLatin1[i < length ? static_cast<unsigned char>('A' + random() % 26) : ' ']));
        }
      });
  return path;
}

// Digits of a decimal of scale 2 after the sign, without leading zeros.
char* PutDecimal(char* out, bool negative, const char* digits, int count) {
  if (negative) *out++ = '-';
  int first = 0;
  while (first < count - 3 && digits[first] == '0') ++first;
  for (int i = first; i < count; ++i) {
    if (i == count - 2) *out++ = '.';
    *out++ = digits[i];
  }
  return out;
}

double ReadDecodeFloor() {
  const CodePageMap& ebcdic = CodePageMapOf(CodePage::Ibm037);
  return TimeReadShowFloor(InputFile(), (TableDir() / "legacy-floor.tsv").string(), kRecords,
                           kRecordSize, 64, [&](const std::uint8_t* record, char* at) {
                             char digits[16];
                             for (int i = 0; i < 5; ++i) {
                               digits[2 * i] = static_cast<char>('0' + (record[i] >> 4));
                               digits[2 * i + 1] = static_cast<char>('0' + (record[i] & 0xF));
                             }
                             at = PutDecimal(at, (record[4] & 0xF) == 0xD, digits, 9);
                             *at++ = '\t';
                             for (int i = 0; i < 7; ++i)
                               digits[i] = static_cast<char>('0' + (record[5 + i] & 0xF));
                             at = PutDecimal(at, (record[11] & 0xF0) == 0xD0, digits, 7);
                             *at++ = '\t';
                             int end = 16;
                             while (end > 0 && record[12 + end - 1] == 0x40) --end;
                             for (int i = 0; i < end; ++i)
                               *at++ = static_cast<char>(ebcdic.toLatin1[record[12 + i]]);
                             *at++ = '\n';
                             return at;
                           });
}

void BM_ExportLegacyBesideFloor(benchmark::State& state) {
  TimeExportBesideFloor(state, ReadDecodeFloor,
                        {"export", InputFile(), "-o", (TableDir() / "legacy-export.tsv").string(),
                         "--fields", kFieldList},
                        kRecords * kRecordSize, 1.5, 64);
}
BENCHMARK(BM_ExportLegacyBesideFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
