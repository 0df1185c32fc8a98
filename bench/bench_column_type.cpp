// The column type dialog's OK handler on one whole column of 1,000,000 records: both passes over
// every cell, with texts that stay as they are, texts that are cut, and texts that are lost.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "column_type_dialog_logic.h"
#include "document_setup.h"
#include "editor_window.h"
#include "fake_platform.h"
#include "peak_memory.h"

namespace recedit::bench {
namespace {

constexpr int kRecords = 1'000'000;

struct Conversion {
  FieldDesc from;
  int item;          // the type chosen in the dialog
  const char* size;  // the size typed
  const char* prefix;
};

// 0: digit strings to 8-byte unsigned, every text kept; 1: unsigned to 4-byte strings, every
// text cut; 2: strings with letters to unsigned, every text lost to "0".
const Conversion kConversions[] = {
    {{32, FieldType::Asciiz}, 1, "8", ""},
    {{4, FieldType::Unsigned}, 0, "4", ""},
    {{32, FieldType::Asciiz}, 1, "8", "id"},
};

struct Session {
  testing::FakePlatform platform;
  std::unique_ptr<EditorWindow> form;

  Session() {
    form = std::make_unique<EditorWindow>(
        platform, (std::filesystem::temp_directory_path() / "recedit").string(),
        std::vector<std::string>{});
    form->Start();
  }

  void Fill(const Conversion& c) {
    char buf[24];
    FillTable(form->document, 5, kRecords, [&](int col, int r) {
      if (col != 1) return std::string_view();
      char* p = buf;
      for (const char* s = c.prefix; *s != '\0'; ++s) *p++ = *s;
      p = std::to_chars(p, buf + sizeof buf, 1'000'000 + r).ptr;
      return std::string_view(buf, static_cast<std::size_t>(p - buf));
    });
    testing::SetFieldDesc(form->document, 0, c.from);
    form->document.ClearHistory(true);
    GridModel& grid = form->grid;
    grid.SetSelection({1, 0, 1, grid.RowCount() - 1});
  }
};

void BM_ColumnType(benchmark::State& state) {
  const Conversion& c = kConversions[state.range(0)];
  Session s;
  (void)ResetPeakResident();
  for (auto _ : state) {
    state.PauseTiming();
    s.Fill(c);
    s.platform.answers = {Answer::Yes};
    ColumnTypeDialog dialog(s.form->document, s.form->grid, s.form->runner, s.form->status);
    dialog.ShowCurrentColumn();
    dialog.typeItem = c.item;
    (void)dialog.TypeChanged();
    dialog.sizeText = c.size;
    (void)dialog.SizeTextChanged();
    state.ResumeTiming();

    if (dialog.Apply() != ColumnTypeResult::Applied) state.SkipWithError("not applied");
  }
  const std::string_view last = s.form->grid.Cell(1, kRecords);
  const char* expected[] = {"2000000", "200", "0"};
  if (last != expected[state.range(0)]) state.SkipWithError("wrong conversion");
  state.counters["cells"] = kRecords;
  state.counters["peak_MB"] = static_cast<double>(PeakResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ColumnType)
    ->ArgName("kept_cut_lost")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
