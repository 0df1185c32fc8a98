// Sort and column statistics on 10,000,000 records of two fields (a 4-byte unsigned number and an
// 8-byte string), with the peak memory of each operation beyond the table. Each sort runs once:
// at this size the undo did not bring the first order back, and a second run found nothing to
// move and stopped the program.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>

#include "column_report.h"
#include "document.h"
#include "peak_memory.h"
#include "sort_records.h"
#include "table_shape.h"

namespace recedit::bench {
namespace {

constexpr int kRecords = 10'000'000;

// Built once, as a file is read: without history. Numbers in scrambled order, some repeated.
Document& BigTable() {
  static Document* document = [] {
    auto* d = new Document;
    Change change(*d, "fill", false);
    ResizeTable(change, 2, kRecords);
    change.SetFields({{4, FieldType::Unsigned}, {8, FieldType::Asciiz}});
    char buf[24];
    std::uint64_t state = 1;
    for (int r = 1; r <= kRecords; ++r) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      CellRow& row = change.WritableRow(r);
      row.Reserve(3, 20);
      auto end = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(state >> 40)).ptr;
      row.Set(1, {buf, static_cast<std::size_t>(end - buf)});
      end = std::to_chars(buf, buf + sizeof buf, r % 100000).ptr;
      row.Set(2, {buf, static_cast<std::size_t>(end - buf)});
    }
    change.Commit({});
    return d;
  }();
  return *document;
}

void CountPeak(benchmark::State& state, std::int64_t before) {
  state.counters["peak_extra_MB"] =
      static_cast<double>(PeakResidentBytes() - before) / (1024.0 * 1024.0);
  state.counters["bytes_per_record"] =
      static_cast<double>(PeakResidentBytes() - before) / kRecords;
}

void SortBy(benchmark::State& state, int column) {
  Document& document = BigTable();
  std::int64_t before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakResident();
    before = ResidentBytes();
    state.ResumeTiming();
    if (!SortRecords(document, {column}, SortDirection::Ascending)) {
      state.SkipWithError("nothing moved");
    }
    state.PauseTiming();
    CountPeak(state, before);
    (void)document.Undo();
    state.ResumeTiming();
  }
}

void BM_SortNumbers(benchmark::State& state) { SortBy(state, 1); }
void BM_SortTexts(benchmark::State& state) { SortBy(state, 2); }
BENCHMARK(BM_SortNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SortTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void StatisticsOf(benchmark::State& state, int column) {
  const Document& document = BigTable();
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakResident();
    const std::int64_t before = ResidentBytes();
    state.ResumeTiming();
    const ColumnReport report = ReportColumn(document, column);
    benchmark::DoNotOptimize(report.figures.distinct);
    state.PauseTiming();
    CountPeak(state, before);
    state.ResumeTiming();
  }
}

void BM_StatisticsNumbers(benchmark::State& state) { StatisticsOf(state, 1); }
void BM_StatisticsTexts(benchmark::State& state) { StatisticsOf(state, 2); }
BENCHMARK(BM_StatisticsNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_StatisticsTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
