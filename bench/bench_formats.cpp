// recedit-cli's export of 10,000,000 records whose columns have display formats (a Unix time,
// cents shown with a scale of 2, a mode shown by its labels and a flags unit shown as two bit
// ranges: 11 bytes a record) beside a floor measured in turn with it: reading the file in
// blocks, showing each field with code written for its format alone and writing the table. The
// bound: export within 1.5 times the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "export_beside_floor.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecords = 10'000'000;
constexpr std::uint64_t kRecordSize = 4 + 4 + 1 + 2;
constexpr const char* kLayout =
    "created u4 time\nprice i4 scale 2\nmode u1 enum off=0 on=1 auto=2\n"
    "flags u2 bits dirty:1 :7 level:8\n";

// Times of the last thirty years, prices of up to a million either way, modes with and without
// a label, flags of any bits (those between the ranges too).
const std::string& InputFile() {
  static const std::string path = GeneratedRecordFile(
      "formats-10m.bin", kRecords, kRecordSize, 34,
      [](std::vector<char>& block, std::mt19937_64& random) {
        const auto created = static_cast<std::uint32_t>(800'000'000 + random() % 950'000'000);
        const auto price = static_cast<std::int32_t>(random() % 200'000'001) - 100'000'000;
        const auto mode = static_cast<std::uint8_t>(random() % 4);
        const auto flags = static_cast<std::uint16_t>(random());
        char record[kRecordSize];
        std::memcpy(record, &created, 4);
        std::memcpy(record + 4, &price, 4);
        record[8] = static_cast<char>(mode);
        std::memcpy(record + 9, &flags, 2);
        block.insert(block.end(), record, record + kRecordSize);
      });
  return path;
}

const std::string& LayoutFile() {
  static const std::string path = [] {
    const std::string p = (BenchDir() / "formats.layout").string();
    std::ofstream(p, std::ios::trunc) << kLayout;
    return p;
  }();
  return path;
}

// n's digits, at least width of them, written before end; returns where they start.
char* PutDigitsBefore(char* end, std::uint64_t n, int width) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (--width > 0 || n != 0);
  return end;
}

char* PutFixed(char* out, std::uint64_t n, int width) {
  char digits[24];
  char* start = PutDigitsBefore(digits + sizeof digits, n, width);
  const auto count = static_cast<std::size_t>(digits + sizeof digits - start);
  std::memcpy(out, start, count);
  return out + count;
}

// "2024-12-17 20:48:39" (the days-to-civil-date arithmetic of the proleptic Gregorian calendar).
char* PutTime(char* out, std::uint32_t seconds) {
  const std::int64_t days = seconds / 86400;
  const std::uint32_t inDay = seconds % 86400;
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2);
  out = PutFixed(out, static_cast<std::uint64_t>(year), 4);
  *out++ = '-';
  out = PutFixed(out, static_cast<std::uint64_t>(month), 2);
  *out++ = '-';
  out = PutFixed(out, static_cast<std::uint64_t>(day), 2);
  *out++ = ' ';
  out = PutFixed(out, inDay / 3600, 2);
  *out++ = ':';
  out = PutFixed(out, inDay / 60 % 60, 2);
  *out++ = ':';
  return PutFixed(out, inDay % 60, 2);
}

// "-19.99": the cents with two digits after the point.
char* PutCents(char* out, std::int32_t cents) {
  const auto magnitude = static_cast<std::uint64_t>(cents < 0 ? -std::int64_t{cents} : cents);
  if (cents < 0) *out++ = '-';
  out = PutFixed(out, magnitude / 100, 1);
  *out++ = '.';
  return PutFixed(out, magnitude % 100, 2);
}

double ReadShowFloor() {
  static const std::string kLabels[] = {"off", "on", "auto"};
  return TimeReadShowFloor(InputFile(), (TableDir() / "formats-floor.tsv").string(), kRecords,
                           kRecordSize, 64, [&](const std::uint8_t* record, char* at) {
                             std::uint32_t created = 0;
                             std::int32_t price = 0;
                             std::uint16_t flags = 0;
                             std::memcpy(&created, record, 4);
                             std::memcpy(&price, record + 4, 4);
                             std::memcpy(&flags, record + 9, 2);
                             at = PutTime(at, created);
                             *at++ = '\t';
                             at = PutCents(at, price);
                             *at++ = '\t';
                             if (record[8] < 3) {
                               at = std::copy(kLabels[record[8]].begin(), kLabels[record[8]].end(),
                                              at);
                             } else {
                               at = PutFixed(at, record[8], 1);
                             }
                             *at++ = '\t';
                             *at++ = static_cast<char>('0' + (flags & 1));
                             *at++ = '\t';
                             at = PutFixed(at, flags >> 8, 1);
                             *at++ = '\n';
                             return at;
                           });
}

void BM_ExportFormatsBesideFloor(benchmark::State& state) {
  TimeExportBesideFloor(state, ReadShowFloor,
                        {"export", InputFile(), "-o", (TableDir() / "formats-export.tsv").string(),
                         "--layout", LayoutFile()},
                        kRecords * kRecordSize, 1.5, 0);
}
BENCHMARK(BM_ExportFormatsBesideFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
