// The store at 10,000,000 records (a 780 MB file) and at 512,000,000 (a sparse file of 41 GB):
// opening and showing the first and the last record, row and column commands, a conversion, a
// scroll through every row with and without display formats, and a save of one changed cell
// beside copying the file with cp and fsync. Peak memory is the growth of resident memory during
// each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_files.h"
#include "cell_matcher.h"
#include "column_conversion.h"
#include "document.h"
#include "find_replace.h"
#include "formatted_codec.h"
#include "layout_file.h"
#include "open_file.h"
#include "peak_memory.h"
#include "read_decode_floor.h"
#include "record_file.h"
#include "row_column_commands.h"

namespace recedit::bench {
namespace {

const std::vector<FieldDesc>& kFields = kMixedFields;
constexpr std::uint64_t kRecordSize = kMixedRecordSize;
constexpr std::uint64_t kRecords = 10'000'000;
constexpr std::uint64_t kSparseRecords = 512'000'000;
constexpr std::uint16_t kSparseRecordSize = 80;

const std::string& BigFile() {
  static const std::string path = RandomRecordFile("store-10m.bin", kFields, kRecords);
  return path;
}

const std::string& SparseFile() {
  static const std::string path = [] {
    const std::string p = (BenchDir() / "store-sparse.bin").string();
    { std::ofstream out(p, std::ios::binary | std::ios::trunc); }
    if (::truncate(p.c_str(), static_cast<off_t>(kSparseRecords * kSparseRecordSize)) != 0) {
      std::abort();
    }
    return p;
  }();
  return path;
}

// Opens path into document as the editor does, and reads the cells of the first and last rows.
bool OpenAndShowEnds(Document& document, const std::string& path,
                     const std::vector<FieldDesc>& fields, std::uint64_t records) {
  {
    // The table's layout, which a file without a field table is read with.
    Change layout(document, {}, false);
    layout.SetSize(static_cast<int>(fields.size()) + 1, 6);
    layout.SetFields(fields);
    layout.Commit({});
  }
  RecordFileContent content = ReadRecordFile(path, HeaderItems{}, fields, 5);
  if (!content.loaded || content.failure) return false;
  ApplyRecordFile(document, content, path);
  std::size_t bytes = 0;
  for (const int row : {1, static_cast<int>(records)}) {
    for (int c = 0; c < document.ColCount(); ++c) bytes += document.Cell(c, row).size();
  }
  benchmark::DoNotOptimize(bytes);
  return document.RowCount() == static_cast<int>(records) + 1;
}

void OpenBoth(benchmark::State& state, const std::string& path,
              const std::vector<FieldDesc>& fields, std::uint64_t records, double fileBytes) {
  std::unique_ptr<Document> document;
  bool ok = true;
  TimeWithPeakMemory(state, [&] {
    document = std::make_unique<Document>();
    ok = OpenAndShowEnds(*document, path, fields, records) && ok;
  });
  if (!ok) state.SkipWithError("the open failed");
  state.counters["file_MB"] = fileBytes / 1e6;
}

void BM_OpenAndShowFirstAndLast_10M(benchmark::State& state) {
  OpenBoth(state, BigFile(), kFields, kRecords, static_cast<double>(kRecords * kRecordSize));
}
BENCHMARK(BM_OpenAndShowFirstAndLast_10M)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_OpenAndShowFirstAndLast_Sparse41GB(benchmark::State& state) {
  OpenBoth(state, SparseFile(), {{kSparseRecordSize, FieldType::Asciiz}}, kSparseRecords,
           static_cast<double>(kSparseRecords * kSparseRecordSize));
}
BENCHMARK(BM_OpenAndShowFirstAndLast_Sparse41GB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A document with the 10M-record file open, shared by the command benchmarks.
Document& Opened() {
  static Document document;
  static const bool ok = OpenAndShowEnds(document, BigFile(), kFields, kRecords);
  if (!ok) std::abort();
  return document;
}

// Each iteration does the command and undoes it; the time is the command's.
template <class Command>
void CommandAndUndo(benchmark::State& state, Command command) {
  Document& document = Opened();
  TimeWithPeakMemory(state, [&] {
    command(document);
    state.PauseTiming();
    (void)document.Undo();
    state.ResumeTiming();
  });
}

void BM_InsertRowAtTop_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { (void)InsertRows(d, 1, 1); });
}
BENCHMARK(BM_InsertRowAtTop_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DeleteRowAtTop_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { (void)DeleteRows(d, 1, 1); });
}
BENCHMARK(BM_DeleteRowAtTop_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DeleteBlockInTheMiddle_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { (void)DeleteRows(d, 5'000'000, 100'000); });
}
BENCHMARK(BM_DeleteBlockInTheMiddle_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MoveRowFromTopToEnd_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { MoveRow(d, 1, static_cast<int>(kRecords)); });
}
BENCHMARK(BM_MoveRowFromTopToEnd_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InsertColumnInFront_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { (void)InsertColumns(d, 1, 1); });
}
BENCHMARK(BM_InsertColumnInFront_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DeleteColumnInFront_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { (void)DeleteColumns(d, 1, 1); });
}
BENCHMARK(BM_DeleteColumnInFront_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MoveColumn_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) { MoveColumn(d, 1, 5); });
}
BENCHMARK(BM_MoveColumn_10M)->Unit(benchmark::kMillisecond)->Iterations(20);

// A find of a text no cell holds (the cells are printable) reads every cell of the file once.
void BM_FindOverEveryCell_10M(benchmark::State& state) {
  const Document& document = Opened();
  const CellMatcher matcher("\x01", {});
  TimeWithPeakMemory(state, [&] {
    const auto found =
        FindCell(document, matcher, {1, 1}, SearchDirection::Forward, AllDataColumns(document),
                 [](std::uint64_t, std::uint64_t) { return true; });
    if (found) state.SkipWithError("found a cell");
  });
  state.counters["file_MB"] = static_cast<double>(kRecords * kRecordSize) / 1e6;
}
BENCHMARK(BM_FindOverEveryCell_10M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Scrolling through the whole file: every row's cells, top to bottom, as the grid paints them.
// Returns the seconds it took.
double ScrollThroughEveryRow(benchmark::State& state, const Document& document) {
  double seconds = 0;
  TimeWithPeakMemory(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (int r = 1; r < document.RowCount(); ++r) {
      const CellRow& row = document.RowAt(r);
      for (int c = 0; c < document.ColCount(); ++c) bytes += row.Get(c).size();
    }
    benchmark::DoNotOptimize(bytes);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  state.counters["file_MB"] = static_cast<double>(kRecords * kRecordSize) / 1e6;
  return seconds;
}

double unformattedScrollSeconds = 0;

void BM_ScrollThroughEveryRow_10M(benchmark::State& state) {
  unformattedScrollSeconds = ScrollThroughEveryRow(state, Opened());
}
BENCHMARK(BM_ScrollThroughEveryRow_10M)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The same file with every number column in a display format: the 2-byte column as two bit
// ranges, one of them a mode by its labels, then a time and cents. The bound: at most 1.3 times
// the scroll without formats.
const Document& OpenedFormatted() {
  static Document document;
  static const bool ok = [] {
    const std::vector<FieldDesc> fields =
        ParseLayoutText(
            "name s32\nother s32\nflags u2 bits mode:2 enum off=0 on=1 auto=2 level:14\n"
            "created u4 time\nprice u8 scale 2\n",
            "formatted")
            .fields;
    return OpenAndShowEnds(document, BigFile(), fields, kRecords);
  }();
  if (!ok) std::abort();
  return document;
}

void BM_ScrollThroughEveryRowFormatted_10M(benchmark::State& state) {
  const Document& document = OpenedFormatted();
  const double seconds = ScrollThroughEveryRow(state, document);
  const double ratio = unformattedScrollSeconds > 0 ? seconds / unformattedScrollSeconds : 0;
  state.counters["x_unformatted"] = ratio;
  state.counters["bound_ok"] = ratio > 0 && ratio <= 1.3;
}
BENCHMARK(BM_ScrollThroughEveryRowFormatted_10M)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The 4-byte unsigned column becomes an 8-byte one: every record's value is written anew.
void BM_ConvertColumn_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) {
    (void)ConvertColumns(d, 4, 4, FieldType::Unsigned, 8,
                         [](const std::string&, QuestionButtons) { return Answer::Yes; });
  });
  state.counters["records_x_new_length_MB"] = static_cast<double>(kRecords * 8) / 1e6;
}
BENCHMARK(BM_ConvertColumn_10M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same column becomes 4 bytes of hex: every record's text changes.
void BM_ConvertColumnToHex_10M(benchmark::State& state) {
  CommandAndUndo(state, [](Document& d) {
    (void)ConvertColumns(d, 4, 4, FieldType::Hex, 4,
                         [](const std::string&, QuestionButtons) { return Answer::Yes; });
  });
  state.counters["records_x_new_length_MB"] = static_cast<double>(kRecords * 4) / 1e6;
}
BENCHMARK(BM_ConvertColumnToHex_10M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void Fsync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

// The floor a save is compared with: cp of the file, then fsync.
void BM_CopyWithCp_10M(benchmark::State& state) {
  const std::string copy = (BenchDir() / "store-copy.bin").string();
  const std::string command = "cp '" + BigFile() + "' '" + copy + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    Fsync(copy);
  }
  std::filesystem::remove(copy);
}
BENCHMARK(BM_CopyWithCp_10M)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SaveWithOneChange_10M(benchmark::State& state) {
  Document& document = Opened();
  document.WriteEditedCell(1, 5'000'000, "changed");
  document.CommitEditedCell();
  const std::string copy = (BenchDir() / "store-saved.bin").string();
  TimeWithPeakMemory(state, [&] { WriteRecordFile(copy, HeaderItems{}, document); });
  (void)document.Undo();
  std::filesystem::remove(copy);
}
BENCHMARK(BM_SaveWithOneChange_10M)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
