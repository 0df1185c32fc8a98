// Grid commands on big tables through the main form: one row inserted or deleted at the top of
// 1,000,000 records of 5 fields, one column at the front of them (deleted, undone, redone), and
// pastes of 100,000 lines of 5 cells, inside the table and growing it by one row per line, and
// their undo.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_tables.h"
#include "document_setup.h"
#include "editor_window.h"
#include "editor_window_internals.h"
#include "fake_platform.h"
#include "grid_selection.h"

namespace recedit::bench {
namespace {

// Every benchmark builds its own Session, a started main form over a fake platform whose table
// FillTable fills with CellText's texts. The loop then selects rows or columns, or places the
// cursor, and runs the same commands the form offers, so the time includes what the form does
// around each document change. Since a cell's text follows from its column and row, the checks
// after the loops can tell from a single cell, or from the row count, whether the commands took
// effect, and they mark the run as failed if not.
constexpr int kFields = 5;
constexpr int kBigRecords = 1'000'000;
constexpr int kPasteLines = 100'000;

// Distinct texts of 8 to 13 characters.
std::string_view CellText(int col, int row, char (&buf)[24]) {
  buf[0] = static_cast<char>('a' + col);
  buf[1] = 'x';
  const auto end = std::to_chars(buf + 2, buf + sizeof buf, 100000 + row).ptr;
  return {buf, static_cast<std::size_t>(end - buf)};
}

// A started main form with fields x records, every data cell filled as the reader fills them.
// beyond: also texts in a column and rows outside the table, which rows must not carry along.
struct Session {
  // Declared before form, which is constructed with a reference to it, and so destroyed after it.
  testing::FakePlatform platform;
  std::unique_ptr<EditorWindow> form;

  Session(int records, bool beyond = false) {
    form = std::make_unique<EditorWindow>(
        platform, (std::filesystem::temp_directory_path() / "recedit").string(),
        std::vector<std::string>{});
    form->Start();
    // With beyond, one column and three rows more are filled, and SetTableSize below then sets the
    // size without them: 6 columns by 1,000,003 rows are filled for a table of 5 by 1,000,000.
    const int cols = kFields + (beyond ? 1 : 0);
    const int rows = records + (beyond ? 3 : 0);
    char buf[24];
    FillTable(WritableDocument(*form), cols, rows,
              [&](int c, int r) { return CellText(c, r, buf); });
    SetTableSize(WritableDocument(*form), kFields, static_cast<std::size_t>(records));
    // Filling must leave no undo step behind: BM_UndoPaste expects an empty history once its paste
    // is undone.
    WritableDocument(*form).ClearHistory(true);
  }
  GridModel& grid() { return form->Grid(); }
  void SelectRows(int top, int bottom) { testing::SelectWholeRows(grid(), top, bottom); }
  void SelectColumns(int left, int right) { testing::SelectWholeColumns(grid(), left, right); }
};

void BM_InsertRowAtTop(benchmark::State& state) {
  Session s(kBigRecords, state.range(0) != 0);
  for (auto _ : state) {
    s.SelectRows(1, 1);
    s.form->RowsColumns().InsertSelected();
  }
  // RowCount includes the header row, and the insertions add up over the passes: five of them end
  // at 1,000,006.
  if (s.grid().RowCount() != kBigRecords + 1 + static_cast<int>(state.iterations())) {
    state.SkipWithError("the rows were not inserted");
  }
}
BENCHMARK(BM_InsertRowAtTop)
    ->ArgName("texts_beyond")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_DeleteRowAtTop(benchmark::State& state) {
  Session s(kBigRecords, state.range(0) != 0);
  for (auto _ : state) {
    s.SelectRows(1, 1);
    s.form->RowsColumns().DeleteSelected();
  }
  // Each pass removes one more record, so five passes end at 999,996 rows, header included.
  if (s.grid().RowCount() != kBigRecords + 1 - static_cast<int>(state.iterations())) {
    state.SkipWithError("the rows were not deleted");
  }
}
BENCHMARK(BM_DeleteRowAtTop)
    ->ArgName("texts_beyond")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Inserting moves every cell of the rows; deleting moves them back.
void BM_InsertDeleteColumnAtFront(benchmark::State& state) {
  Session s(kBigRecords);
  for (auto _ : state) {
    s.SelectColumns(1, 1);
    s.form->RowsColumns().InsertSelected();
    s.SelectColumns(1, 1);
    s.form->RowsColumns().DeleteSelected();
  }
  if (s.grid().Cell(1, 7) != "bx100007") state.SkipWithError("the columns did not come back");
}
BENCHMARK(BM_InsertDeleteColumnAtFront)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Deleting a column, undoing it and redoing it: undo and redo should cost about the step.
void BM_DeleteColumnUndoRedo(benchmark::State& state) {
  Session s(kBigRecords);
  const int phase = static_cast<int>(state.range(0));  // 0 delete, 1 undo, 2 redo
  for (auto _ : state) {
    // In phases 1 and 2 the clock stands still except around the first Undo or the Redo.
    if (phase != 0) state.PauseTiming();
    s.SelectColumns(1, 1);
    s.form->RowsColumns().DeleteSelected();
    if (phase == 1) state.ResumeTiming();
    s.form->UndoRedo().Undo();
    if (phase == 1) state.PauseTiming();
    if (phase == 2) state.ResumeTiming();
    s.form->UndoRedo().Redo();
    if (phase == 2) state.PauseTiming();
    // Brings the deleted column back, so that every pass starts from the same table.
    s.form->UndoRedo().Undo();
    if (phase == 0) state.PauseTiming();
    // The timer has to run again before the next pass, which in phases 1 and 2 begins by pausing
    // it.
    state.ResumeTiming();
  }
  if (s.grid().Cell(1, 7) != "bx100007") state.SkipWithError("the column did not come back");
}
BENCHMARK(BM_DeleteColumnUndoRedo)
    ->ArgName("delete_undo_redo")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Cells are separated by tabs and lines end in CR LF, the CR taking the tab's place after the
// fifth cell. Adding 10 to the column makes the texts start with 'l' to 'p', where the table's own
// start with 'b' to 'f', so a pasted cell can't be mistaken for an original one.
std::string PasteText() {
  std::string text;
  char buf[24];
  for (int r = 1; r <= kPasteLines; ++r) {
    for (int c = 1; c <= kFields; ++c) {
      text.append(CellText(c + 10, r, buf));
      text.push_back(c < kFields ? '\t' : '\r');
    }
    text.push_back('\n');
  }
  return text;
}

void BM_PasteInsideTheTable(benchmark::State& state) {
  Session s(kPasteLines);
  s.platform.clipboard = PasteText();
  for (auto _ : state) {
    // A paste leaves the cursor on its last line, as the check below expects, so each pass has to
    // return it to the first cell.
    s.grid().SetCol(1);
    s.grid().SetRow(1);
    s.form->Clipboard().PasteIfEnabled();
  }
  if (!s.platform.questions.empty() || s.grid().Row() != kPasteLines) {
    state.SkipWithError("the paste asked or did not reach the last line");
  }
  state.SetItemsProcessed(state.iterations() * kPasteLines * kFields);
}
BENCHMARK(BM_PasteInsideTheTable)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_UndoPaste(benchmark::State& state) {
  Session s(kPasteLines);
  s.platform.clipboard = PasteText();
  for (auto _ : state) {
    state.PauseTiming();
    s.grid().SetCol(1);
    s.grid().SetRow(1);
    s.form->Clipboard().PasteIfEnabled();
    state.ResumeTiming();
    s.form->UndoRedo().Undo();
  }
  // One Undo per paste empties the history only if the whole paste is a single step. Cell (1, 1)
  // would read "lx100001" if the pasted text were still there.
  if (s.form->Content().CanUndo() || s.grid().Cell(1, 1) != "bx100001") {
    state.SkipWithError("the paste was not undone");
  }
  state.SetItemsProcessed(state.iterations() * kPasteLines * kFields);
}
BENCHMARK(BM_UndoPaste)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_PasteGrowingARowPerLine(benchmark::State& state) {
  Session s(1);
  s.platform.clipboard = PasteText();
  for (auto _ : state) {
    state.PauseTiming();
    // Back to one record, as the previous pass left the table grown to 100,000.
    SetTableSize(WritableDocument(*s.form), kFields, 1);
    s.grid().SetCol(1);
    s.grid().SetRow(1);
    // Answers the one question each paste asks before growing the table; the check below counts
    // one question per pass.
    s.platform.answers = {Answer::Yes};
    state.ResumeTiming();
    s.form->Clipboard().PasteIfEnabled();
  }
  if (s.platform.questions.size() != static_cast<std::size_t>(state.iterations()) ||
      s.grid().RowCount() != kPasteLines + 1) {
    state.SkipWithError("the paste did not grow the table to every line");
  }
  state.SetItemsProcessed(state.iterations() * kPasteLines * kFields);
}
BENCHMARK(BM_PasteGrowingARowPerLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
