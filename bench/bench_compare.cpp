// Two files of 10,000,000 records (16 bytes: a 4-byte unsigned key, an unsigned, a float and a
// string; 160 MB each) compared by position, by the key (in order in both files) and by the
// random second field, beside the floor measured in the same run: reading both files and
// decoding every field. The second file has one record in a hundred
// changed, one in a thousand deleted and one in a thousand inserted. Peak memory is counted per
// run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file_records.h"
#include "peak_memory.h"
#include "record_compare.h"
#include "record_file_reader.h"
#include "record_source.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecords = 10'000'000;
const std::vector<FieldDesc> kFields = {{4, FieldType::Unsigned},
                                        {4, FieldType::Unsigned},
                                        {4, FieldType::Float},
                                        {4, FieldType::Asciiz}};
constexpr std::uint64_t kRecordSize = 16;

std::filesystem::path BenchDir() {
  auto d = std::filesystem::temp_directory_path() / "recedit-bench";
  std::filesystem::create_directories(d);
  return d;
}

void Store(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

// Writes both files once, a block at a time; nothing when they are there.
void MakeFiles(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::file_size(a, ec) == kRecords * kRecordSize &&
      std::filesystem::exists(b, ec)) {
    return;
  }
  std::mt19937 random(7);
  std::ofstream outA(a, std::ios::binary | std::ios::trunc);
  std::ofstream outB(b, std::ios::binary | std::ios::trunc);
  std::vector<char> blockA, blockB;
  std::uint8_t record[kRecordSize];
  const auto append = [&](std::vector<char>& block) {
    block.insert(block.end(), record, record + kRecordSize);
  };
  for (std::uint64_t r = 0; r < kRecords; ++r) {
    Store(record, static_cast<std::uint32_t>(2 * r));
    Store(record + 4, random());
    Store(record + 8, random());
    for (int i = 12; i < 16; ++i) record[i] = static_cast<std::uint8_t>('a' + random() % 26);
    record[12 + random() % 4] = 0;
    append(blockA);
    if (r % 1000 == 999) continue;  // deleted from b
    if (r % 100 == 50) Store(record + 4, random());
    append(blockB);
    if (r % 1000 == 500) {
      Store(record, static_cast<std::uint32_t>(2 * r + 1));
      append(blockB);
    }
    if (blockA.size() >= (1u << 20)) {
      outA.write(blockA.data(), static_cast<std::streamsize>(blockA.size()));
      outB.write(blockB.data(), static_cast<std::streamsize>(blockB.size()));
      blockA.clear();
      blockB.clear();
    }
  }
  outA.write(blockA.data(), static_cast<std::streamsize>(blockA.size()));
  outB.write(blockB.data(), static_cast<std::streamsize>(blockB.size()));
}

struct Files {
  std::string a;
  std::string b;
};

const Files& TwoFiles() {
  static const Files files = [] {
    Files f{(BenchDir() / "compare-a-10m.bin").string(),
            (BenchDir() / "compare-b-10m.bin").string()};
    MakeFiles(f.a, f.b);
    return f;
  }();
  return files;
}

// The least any comparison can do: read both files and decode every field.
void BM_ReadDecodeBothFloor(benchmark::State& state) {
  TimeWithPeakMemory(state, [] {
    std::size_t bytes = 0;
    for (const std::string* path : {&TwoFiles().a, &TwoFiles().b}) {
      const auto records =
          RecordsOfFile(std::make_shared<RecordFileReader>(*path, HeaderItems{}, kFields), kFields);
      RecordSource reader(*records);
      const RecordLayout layout = LayoutOf(kFields);
      char scratch[kDecodeScratch];
      for (auto block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
        for (const std::uint8_t* r = block.data(); r < block.data() + block.size();
             r += kRecordSize) {
          for (const auto& f : layout.fields) {
            bytes += f.Decode(r + f.offset, scratch).size();
          }
        }
      }
    }
    benchmark::DoNotOptimize(bytes);
  });
}
BENCHMARK(BM_ReadDecodeBothFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void Compare(benchmark::State& state, RecordMatching matching) {
  std::uint64_t differences = 0;
  TimeWithPeakMemory(state, [&] {
    const auto a = RecordsOfFile(
        std::make_shared<RecordFileReader>(TwoFiles().a, HeaderItems{}, kFields), kFields);
    const auto b = RecordsOfFile(
        std::make_shared<RecordFileReader>(TwoFiles().b, HeaderItems{}, kFields), kFields);
    differences = 0;
    CompareRecords(*a, *b, LayoutOf(kFields), matching,
                   [&](const RecordDifference&) { ++differences; });
  });
  state.counters["differences"] = static_cast<double>(differences);
}

void BM_CompareByPosition(benchmark::State& state) { Compare(state, {}); }
BENCHMARK(BM_CompareByPosition)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CompareByKey(benchmark::State& state) { Compare(state, {0}); }
BENCHMARK(BM_CompareByKey)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// By the second field, random numbers: the keys come in no order, and the records of b are read
// all over the file.
void BM_CompareByUnorderedKey(benchmark::State& state) { Compare(state, {1}); }
BENCHMARK(BM_CompareByUnorderedKey)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
