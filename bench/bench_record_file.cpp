// Open and save of a file of 1,000,000 records of 5 fields (two 32-byte strings, unsigned of 2, 4
// and 8 bytes; 78 MB) through the main form, the open of the same shape with signed, big-endian
// and float fields in place of the unsigned ones, beside the floor: reading the file and decoding
// every field into one text buffer. The benchmarks share one heap, so memory one frees can speed
// the next: compare them one at a time (--benchmark_filter=Open, =Floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "block_file.h"
#include "document_setup.h"
#include "editor_window.h"
#include "editor_window_internals.h"
#include "fake_platform.h"
#include "peak_memory.h"
#include "read_decode_floor.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecords = 1'000'000;
const std::vector<FieldDesc>& kFields = kMixedFields;
// Same record size, random bytes in the numbers: floats of every kind, NaNs included.
const std::vector<FieldDesc> kTypedFields = {{32, FieldType::Asciiz},
                                             {32, FieldType::Asciiz},
                                             {2, FieldType::Signed},
                                             {4, FieldType::UnsignedBE},
                                             {8, FieldType::Float}};
constexpr std::uint64_t kRecordSize = kMixedRecordSize;
constexpr std::uint64_t kFileSize = kRecords * kRecordSize;

const std::string& InputFile() {
  static const std::string path = RandomRecordFile("records-1m.bin", kFields, kRecords);
  return path;
}

const std::string& TypedInputFile() {
  static const std::string path = RandomRecordFile("records-1m-typed.bin", kTypedFields, kRecords);
  return path;
}

// A started main form whose table has the file's columns.
struct Session {
  testing::FakePlatform platform;
  std::unique_ptr<EditorWindow> form;
  explicit Session(const std::vector<FieldDesc>& fields = kFields) {
    form = std::make_unique<EditorWindow>(platform, (BenchDir() / "recedit").string(),
                                          std::vector<std::string>{});
    form->Start();
    SetTableSize(WritableDocument(*form), fields.size(), 5);
    testing::SetFieldDescs(WritableDocument(*form), fields);
    WritableDocument(*form).ClearHistory(true);
  }
  bool Open(const std::string& path) {
    platform.fileDialogAnswers = {path};
    form->Files().OpenChosen();
    return platform.messages.empty() && form->Grid().RowCount() == static_cast<int>(kRecords) + 1;
  }
};

// The least an open can do: read the file in blocks and decode every field into one text.
// Registered first, so that no memory freed by an open flatters it.
void BM_ReadDecodeFloor(benchmark::State& state) { ReadDecodeFloor(state, InputFile(), kRecords); }
BENCHMARK(BM_ReadDecodeFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void OpenRecordFile(benchmark::State& state, const std::string& path,
                    const std::vector<FieldDesc>& fields) {
  std::int64_t peakGrowth = 0;
  bool peakPerOpen = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>(fields);
    peakPerOpen = ResetPeakResident() && peakPerOpen;
    const std::int64_t before = ResidentBytes();
    state.ResumeTiming();
    const bool ok = session->Open(path);
    state.PauseTiming();
    peakGrowth = std::max(peakGrowth, PeakResidentBytes() - before);
    if (!ok) state.SkipWithError("the open failed");
    session.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
  state.counters["peak_MB"] = static_cast<double>(peakGrowth) / 1e6;
  state.counters["peak_per_file"] = static_cast<double>(peakGrowth) / kFileSize;
  state.counters["peak_is_per_open"] = peakPerOpen ? 1 : 0;
}

void BM_OpenRecordFile(benchmark::State& state) { OpenRecordFile(state, InputFile(), kFields); }
BENCHMARK(BM_OpenRecordFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The open builds the new table aside while the previous one stays (so that a cancel keeps it):
// the peak while a table of the same size is loaded, against the file's size.
void BM_OpenOverAPreviousTable(benchmark::State& state) {
  std::int64_t peakGrowth = 0;
  std::int64_t peakTotal = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>(kFields);
    if (!session->Open(InputFile())) state.SkipWithError("the first open failed");
    (void)ResetPeakResident();
    const std::int64_t before = ResidentBytes();
    state.ResumeTiming();
    const bool ok = session->Open(InputFile());
    state.PauseTiming();
    peakGrowth = std::max(peakGrowth, PeakResidentBytes() - before);
    peakTotal = std::max(peakTotal, PeakResidentBytes());
    if (!ok) state.SkipWithError("the open failed");
    session.reset();
    state.ResumeTiming();
  }
  state.counters["growth_per_file"] = static_cast<double>(peakGrowth) / kFileSize;
  state.counters["peak_per_file"] = static_cast<double>(peakTotal) / kFileSize;
}
BENCHMARK(BM_OpenOverAPreviousTable)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// To compare with the open above: within 1.3 times its time.
void BM_OpenTypedRecordFile(benchmark::State& state) {
  OpenRecordFile(state, TypedInputFile(), kTypedFields);
}
BENCHMARK(BM_OpenTypedRecordFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SaveRecordFile(benchmark::State& state) {
  Session session;
  if (!session.Open(InputFile())) {
    state.SkipWithError("the open failed");
    return;
  }
  const std::string out = (BenchDir() / "records-1m-saved.bin").string();
  for (auto _ : state) {
    session.platform.fileDialogAnswers = {out};
    session.form->Files().SaveAs();
    if (!session.platform.messages.empty()) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
  std::ifstream a(InputFile(), std::ios::binary), b(out, std::ios::binary);
  if (!std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {})) {
    state.SkipWithError("the saved file differs from the file opened");
  }
}
BENCHMARK(BM_SaveRecordFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
