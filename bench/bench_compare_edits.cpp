// A table of 1,000,000 records (a 4-byte unsigned, a 6-byte string, a float) compared with a file
// that has one record in a hundred changed: the comparison made anew, beside a typed cell and a
// row inserted at the top and deleted again taken in while comparing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_tables.h"
#include "document_records.h"
#include "record_source.h"
#include "row_column_commands.h"
#include "table_comparison.h"

namespace recedit::bench {
namespace {

constexpr int kRecords = 1'000'000;
const std::vector<FieldDesc> kFields = {
    {4, FieldType::Unsigned}, {6, FieldType::Asciiz}, {4, FieldType::Float}};

std::string_view CellText(int col, int row, char* buf) {
  const int n = col == 1   ? std::snprintf(buf, 16, "%d", row)
                : col == 2 ? std::snprintf(buf, 16, "s%d", row % 10000)
                           : std::snprintf(buf, 16, "%d.5", row % 100);
  return {buf, static_cast<std::size_t>(n)};
}

// The table, and the file it is compared with.
struct Comparing {
  Document doc;
  HeaderItems format;
  std::string path =
      (std::filesystem::temp_directory_path() / "recedit-compare-edits.bin").string();
  TableComparison comparison{path, {}};

  Comparing() {
    char buf[16];
    FillTable(doc, 3, kRecords, [&](int c, int r) { return CellText(c, r, buf); });
    {
      Change fields(doc, "fields", false);
      fields.SetFields(kFields);
      fields.Commit({});
    }
    doc.ClearHistory(true);
    WriteOtherFile();
    comparison.Run(doc, format);
    doc.onRowsChanged = [this](std::span<const RowChange> changes, StepDirection direction) {
      comparison.Follow(changes, direction, doc.RowCount() - 1);
    };
  }
  ~Comparing() { std::filesystem::remove(path); }

  void WriteOtherFile() {
    DocumentRecords table(doc);
    RecordSource records(table);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::uint64_t record = 0;
    for (auto block = records.NextBlock(); !block.empty(); block = records.NextBlock()) {
      std::string bytes(reinterpret_cast<const char*>(block.data()), block.size());
      for (std::size_t at = 0; at < bytes.size(); at += 14, ++record) {
        if (record % 100 == 50) bytes[at + 5] = 'X';
      }
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
};

void BM_CompareTableAnew(benchmark::State& state) {
  Comparing c;
  for (auto _ : state) c.comparison.Run(c.doc, c.format);
  state.counters["summary_ok"] =
      c.comparison.Summary() == "10000 records differ, 0 only here, 0 only there";
}
BENCHMARK(BM_CompareTableAnew)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The edits themselves are not timed: only what the comparison does after them.
void BM_TypedCellTakenIn(benchmark::State& state) {
  Comparing c;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Change typing(c.doc, "typing");
      typing.SetCell(2, kRecords / 2, ++n % 2 ? "typed" : "s0");
      typing.Commit({});
    }
    state.ResumeTiming();
    c.comparison.Update(c.doc, c.format);
  }
}
BENCHMARK(BM_TypedCellTakenIn)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

void BM_RowInsertedAtTopTakenIn(benchmark::State& state) {
  Comparing c;
  for (auto _ : state) {
    state.PauseTiming();
    (void)InsertRows(c.doc, 1, 1);
    state.ResumeTiming();
    c.comparison.Update(c.doc, c.format);
    state.PauseTiming();
    (void)DeleteRows(c.doc, 1, 1);
    state.ResumeTiming();
    c.comparison.Update(c.doc, c.format);
  }
  state.counters["summary_ok"] =
      c.comparison.Summary() == "10000 records differ, 0 only here, 0 only there";
}
BENCHMARK(BM_RowInsertedAtTopTakenIn)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
