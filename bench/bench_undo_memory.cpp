// A replace all over column 2 of 500,000 opened records {s8, u4}, and its undo, a hundred times:
// the rows the document makes its own for each round go once the next round drops the step
// that could bring them back. Counts the bytes the store and the history hold after each round
// (the counters report the largest), and the resident memory's peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "cell_matcher.h"
#include "document.h"
#include "find_replace.h"
#include "open_file.h"
#include "peak_memory.h"
#include "record_file.h"

namespace recedit::bench {
namespace {

constexpr int kRecords = 500'000;
constexpr int kRounds = 100;

// Every third record's number is 1, the others their record number.
std::string OnesFile() {
  const std::string path = (BenchDir() / "ones_500k.bin").string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::uint32_t r = 0; r < kRecords; ++r) {
    char record[12] = {'r', 'e', 'c', 0, 0, 0, 0, 0};
    const std::uint32_t value = r % 3 == 0 ? 1 : r;
    for (int i = 0; i < 4; ++i) record[8 + i] = static_cast<char>(value >> (8 * i));
    out.write(record, sizeof record);
  }
  return path;
}

void BM_ReplaceAllAndUndo_100Rounds_500k(benchmark::State& state) {
  const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz}, {4, FieldType::Unsigned}};
  const std::string path = OnesFile();
  for (auto _ : state) {
    Document document;
    {
      Change layout(document, {}, false);
      layout.SetSize(3, 6);
      layout.SetFields(fields);
      layout.Commit({});
    }
    RecordFileContent content = ReadRecordFile(path, HeaderItems{}, fields, 5);
    ApplyRecordFile(document, content, path);
    const CellMatcher matcher("1", SearchOptions{.wholeCell = true});
    const CellReplacer replacer(matcher, "2");
    std::size_t store = 0;
    std::size_t history = 0;
    std::size_t firstRound = 0;
    for (int round = 1; round <= kRounds; ++round) {
      (void)ReplaceAll(document, replacer, ColumnScope{2, 2});
      history = std::max(history, document.HistoryBytes());
      (void)document.Undo();
      store = std::max(store, document.OwnRowBytes());
      if (round == 1) firstRound = document.OwnRowBytes();
    }
    state.counters["store_MB_most"] = static_cast<double>(store) / 1e6;
    state.counters["store_MB_round1"] = static_cast<double>(firstRound) / 1e6;
    state.counters["history_MB_most"] = static_cast<double>(history) / 1e6;
    state.counters["peak_RSS_MB"] = static_cast<double>(PeakResidentBytes()) / 1e6;
    // Bounded: the rows of two rounds at most, never of a hundred.
    if (store > 2 * firstRound + (1u << 20)) state.SkipWithError("the store grew with the rounds");
  }
}
BENCHMARK(BM_ReplaceAllAndUndo_100Rounds_500k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
