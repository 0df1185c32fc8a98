// SQL over 10,000,000 records of the benchmarks' layout (two 32-byte strings, unsigned of 2, 4
// and 8 bytes: 780 MB) beside a floor measured in the same run: reading the file in blocks and
// decoding the one column the query sums. Bounds: count(*) and sum of a column within 2 times
// the floor, a range of 101 rowids in 10 ms, and under 64 MiB of memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench_files.h"
#include "block_file.h"
#include "peak_memory.h"
#include "read_decode_floor.h"
#include "sql_query.h"
#include "sql_tables.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecords = 10'000'000;
// The fourth field: an unsigned of 4 bytes, whose sum fits SQL's integers.
constexpr std::size_t kSummed = 3;
constexpr const char* kTable = "CREATE VIRTUAL TABLE t USING recedit(file='%s', layout='%s')";

const std::string& InputFile() {
  static const std::string path = RandomRecordFile("sql-records-10m.bin", kMixedFields, kRecords);
  return path;
}

const std::string& LayoutFile() {
  static const std::string path = [] {
    const std::string p = (BenchDir() / "sql-records.layout").string();
    std::ofstream(p) << "a s32\nb s32\nc u2\nd u4\ne u8\n";
    return p;
  }();
  return path;
}

// A database with table t over the file.
std::unique_ptr<sql::RecordDatabase> OpenTable() {
  auto db = std::make_unique<sql::RecordDatabase>(cli::RecordFileOpener(BenchDir().string() + "/"));
  std::string statement = kTable;
  statement.replace(statement.find("%s"), 2, InputFile());
  statement.replace(statement.find("%s"), 2, LayoutFile());
  db->Run(statement);
  return db;
}

// The rows' texts, so that every value is made.
std::size_t Drain(const sql::RecordDatabase& db, const std::string& query) {
  sql::QueryRows rows(db, query);
  std::string scratch;
  std::size_t bytes = 0;
  while (rows.Next()) {
    for (int j = 0; j < rows.ColumnCount(); ++j) bytes += rows.Text(j, scratch).size();
  }
  return bytes;
}

double floorSeconds = 0;

// The least the query can do: read the file in blocks and decode the summed column.
void BM_ReadDecodeOneColumnFloor(benchmark::State& state) {
  const std::string& input = InputFile();
  const RecordLayout layout = LayoutOf(kMixedFields);
  const RecordLayout::Field& f = layout.fields[kSummed];
  constexpr std::uint64_t kBlockRecords = kRecordBlockBytes / kMixedRecordSize;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int handle = kNoHandle;
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockRecords * kMixedRecordSize);
    char scratch[kDecodeScratch];
    std::size_t digits = 0;
    for (std::uint64_t left = kRecords; left > 0;) {
      const std::uint64_t n = std::min(left, kBlockRecords);
      (void)ReadBlock(input, block.get(), n * kMixedRecordSize, &handle, false, 0);
      for (std::uint64_t r = 0; r < n; ++r) {
        digits += f.Decode(block.get() + r * kMixedRecordSize + f.offset, scratch).size();
      }
      left -= n;
    }
    (void)ReadBlock(input, nullptr, 0, &handle, true, 0);
    benchmark::DoNotOptimize(digits);
    floorSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}
BENCHMARK(BM_ReadDecodeOneColumnFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CountAndSum(benchmark::State& state) {
  const auto db = OpenTable();
  double seconds = 0;
  TimeWithPeakMemory(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Drain(*db, "SELECT count(*), sum(d) FROM t"));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  const double ratio = floorSeconds > 0 ? seconds / floorSeconds : 0;
  state.counters["x_floor"] = ratio;
  state.counters["bound_ok"] = ratio > 0 && ratio <= 2 && state.counters["peak_MB"] < 64 * 1.048576;
}
BENCHMARK(BM_CountAndSum)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RowidRange(benchmark::State& state) {
  const auto db = OpenTable();
  double seconds = 0;
  TimeWithPeakMemory(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Drain(*db, "SELECT * FROM t WHERE rowid BETWEEN 5000000 AND 5000100"));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  state.counters["bound_ok"] = seconds <= 0.010;
}
BENCHMARK(BM_RowidRange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
