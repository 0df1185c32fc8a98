// Find and replace on 1,000,000 records of 5 fields (5,000,000 cells of 8 to 13 characters):
// searches that find nothing, plain and by regular expression, and a replace all that changes
// every cell of one column, its undo step included.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>

#include "document.h"
#include "find_replace.h"
#include "table_shape.h"

namespace recedit::bench {
namespace {

constexpr int kFields = 5;
constexpr int kRecords = 1'000'000;

// Distinct texts of 8 to 13 characters: "bx100001" in column 1 of row 1.
std::string_view CellText(int col, int row, char (&buf)[24]) {
  buf[0] = static_cast<char>('a' + col);
  buf[1] = 'x';
  const auto end = std::to_chars(buf + 2, buf + sizeof buf, 100000 + row).ptr;
  return {buf, static_cast<std::size_t>(end - buf)};
}

// Built once, as a file is read: without history.
Document& BigTable() {
  static Document* document = [] {
    auto* d = new Document;
    Change change(*d, "fill", false);
    ResizeTable(change, kFields, kRecords);
    char buf[24];
    for (int r = 1; r <= kRecords; ++r) {
      CellRow& row = change.WritableRow(r);
      row.Reserve(kFields + 1, kFields * 14);
      for (int c = 1; c <= kFields; ++c) row.Set(c, CellText(c, r, buf));
    }
    change.Commit({});
    return d;
  }();
  return *document;
}

void FindNothing(benchmark::State& state, std::string_view text, SearchOptions options) {
  const Document& document = BigTable();
  const CellMatcher matcher(text, options);
  for (auto _ : state) {
    const auto found =
        FindCell(document, matcher, {1, 1}, SearchDirection::Forward, AllDataColumns(document),
                 [](std::uint64_t, std::uint64_t) { return true; });
    if (found) state.SkipWithError("found a cell");
  }
}

void BM_FindNothing(benchmark::State& state) { FindNothing(state, "zz", {}); }
void BM_FindNothingMatchCase(benchmark::State& state) {
  FindNothing(state, "zz", {.matchCase = true});
}
void BM_FindNothingRegex(benchmark::State& state) {
  FindNothing(state, "x\\d+z", {.regularExpression = true});
}
void BM_FindNothingWholeCellRegex(benchmark::State& state) {
  FindNothing(state, "[a-f]x\\d{3}", {.wholeCell = true, .regularExpression = true});
}
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindNothingMatchCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindNothingRegex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindNothingWholeCellRegex)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every cell of column 1 ("bx...") becomes "by..."; the undo that puts them back is not timed.
void BM_ReplaceAllOneColumn(benchmark::State& state) {
  Document& document = BigTable();
  const CellMatcher matcher("bx", {.regularExpression = state.range(0) != 0});
  const CellReplacer replacer(matcher, "by");
  for (auto _ : state) {
    const ReplaceCounts counts = ReplaceAll(document, replacer, {1, 1});
    state.PauseTiming();
    if (counts.replaced != kRecords) state.SkipWithError("not every cell was replaced");
    (void)document.Undo();
    document.ClearHistory(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAllOneColumn)
    ->ArgName("regex")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
