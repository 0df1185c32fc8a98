// recedit-cli's export and import of the 1,000,000-record file (two 32-byte strings, unsigned of
// 2, 4 and 8 bytes; 78 MB) beside the floor measured in the same run: reading the file and
// decoding every field. Peak memory is counted per run: both stream, whatever the file's size.
#include <benchmark/benchmark.h>

#include "bench_files.h"
#include "read_decode_floor.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "block_file.h"
#include "cli_run.h"
#include "peak_memory.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecords = 1'000'000;
const std::vector<FieldDesc>& kFields = kMixedFields;
constexpr std::uint64_t kRecordSize = kMixedRecordSize;
constexpr std::uint64_t kFileSize = kRecords * kRecordSize;
constexpr const char* kFieldList = "s32,s32,u2,u4,u8";

// Printable strings, so that TSV carries every one.
const std::string& InputFile() {
  static const std::string path = RandomRecordFile("cli-records-1m.bin", kFields, kRecords);
  return path;
}

int Run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  cli::CliIo io{out, err, 0, 1, BenchDir().string() + "/", "bench"};
  return cli::RunCli(args, io);
}

const std::string& TableFile() {
  static const std::string path = [] {
    const std::string p = (BenchDir() / "cli-records-1m.tsv").string();
    (void)Run({"export", InputFile(), "-o", p, "--fields", kFieldList});
    return p;
  }();
  return path;
}

// The least any export can do: read the file in blocks and decode every field into one text.
void BM_ReadDecodeFloor(benchmark::State& state) {
  ReadDecodeFloor(state, InputFile(), kRecords);
}
BENCHMARK(BM_ReadDecodeFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Times one command line per iteration and reports its peak memory growth.
void RunTimed(benchmark::State& state, const std::vector<std::string>& args) {
  TimeWithPeakMemory(state, [&] {
    if (Run(args) != 0) state.SkipWithError("the command failed");
  });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_Export(benchmark::State& state) {
  RunTimed(state, {"export", InputFile(), "-o", (BenchDir() / "cli-out.tsv").string(), "--fields",
                   kFieldList});
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Import(benchmark::State& state) {
  const std::string& table = TableFile();
  RunTimed(state,
           {"import", table, "-o", (BenchDir() / "cli-out.bin").string(), "--fields", kFieldList});
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
