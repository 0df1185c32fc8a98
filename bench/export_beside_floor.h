#pragma once

// recedit-cli's export beside a floor measured in turn with it: code that reads the same file in
// blocks, shows each record with code written for its fields alone and writes the table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "block_file.h"
#include "cli_run.h"
#include "peak_memory.h"
#include "record_source.h"

namespace recedit::bench {

// Where the floor and the export write their tables: memory where the system has it, so that
// neither waits for the disk (the export makes its file safe on disk, the floor does not, and the
// kernel writes the floor's text out while the export runs), else BenchDir.
inline const std::filesystem::path& TableDir() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm/recedit-bench";
    std::filesystem::create_directories(memory, ec);
    return ec ? BenchDir() : memory;
  }();
  return dir;
}

// Seconds to read input's records, put each one's line with showLine(record, at) -> end, and
// write the lines to output; lineRoom: the longest line.
template <class ShowLine>
double TimeReadShowFloor(const std::string& input, const std::string& output, std::uint64_t records,
                         std::uint64_t recordSize, std::size_t lineRoom, ShowLine showLine) {
  const std::uint64_t blockRecords = kRecordBlockBytes / recordSize;
  const auto start = std::chrono::steady_clock::now();
  int handle = kNoHandle;
  auto block = std::make_unique_for_overwrite<std::uint8_t[]>(blockRecords * recordSize);
  std::string text;
  text.resize(blockRecords * lineRoom);
  std::FILE* out = std::fopen(output.c_str(), "wb");
  for (std::uint64_t left = records; left > 0;) {
    const std::uint64_t n = std::min(left, blockRecords);
    (void)ReadBlock(input, block.get(), n * recordSize, &handle, false, 0);
    char* at = text.data();
    for (std::uint64_t r = 0; r < n; ++r) at = showLine(block.get() + r * recordSize, at);
    std::fwrite(text.data(), 1, static_cast<std::size_t>(at - text.data()), out);
    left -= n;
  }
  std::fclose(out);
  (void)ReadBlock(input, nullptr, 0, &handle, true, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove(output);
  return seconds;
}

// Seconds of one run of recedit-cli with args, and the growth of resident memory it caused.
struct ExportRun {
  double seconds = 0;
  std::int64_t peakGrowth = 0;
};

inline ExportRun RunExport(benchmark::State& state, const std::vector<std::string>& args) {
  std::ostringstream printed, errors;
  cli::CliIo io{printed, errors, 0, 1, BenchDir().string() + "/", "bench"};
  (void)ResetPeakResident();
  const std::int64_t before = ResidentBytes();
  const auto start = std::chrono::steady_clock::now();
  if (cli::RunCli(args, io) != 0) state.SkipWithError("the export failed");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, PeakResidentBytes() - before};
}

// Runs floor() (which returns its seconds) and recedit-cli with args (an export) in turn, rounds
// times, and compares the fastest run of each: on a shared machine one run of either may take a
// third longer than the next. The benchmark's time is the export's fastest run (it wants
// UseManualTime); its counters floor_ms, x_floor, the export's largest peak_MB, and bound_ok when
// the export is within boundTimes the floor and, if peakBoundMiB is not 0, under that peak.
template <class Floor>
void TimeExportBesideFloor(benchmark::State& state, Floor floor,
                           const std::vector<std::string>& args, std::uint64_t fileBytes,
                           double boundTimes, double peakBoundMiB, int rounds = 5) {
  double floorSeconds = 0;
  double exportSeconds = 0;
  std::int64_t peakGrowth = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      const double f = floor();
      const ExportRun e = RunExport(state, args);
      floorSeconds = round == 0 ? f : std::min(floorSeconds, f);
      exportSeconds = round == 0 ? e.seconds : std::min(exportSeconds, e.seconds);
      peakGrowth = std::max(peakGrowth, e.peakGrowth);
    }
    state.SetIterationTime(exportSeconds);
  }
  // Its table takes memory in TableDir.
  if (const auto o = std::ranges::find(args, "-o"); o != args.end() && o + 1 != args.end()) {
    std::filesystem::remove(*(o + 1));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
  const double ratio = floorSeconds > 0 ? exportSeconds / floorSeconds : 0;
  const double peakMB = static_cast<double>(peakGrowth) / 1e6;
  state.counters["floor_ms"] = floorSeconds * 1e3;
  state.counters["peak_MB"] = peakMB;
  state.counters["x_floor"] = ratio;
  state.counters["bound_ok"] =
      ratio > 0 && ratio <= boundTimes && (peakBoundMiB == 0 || peakMB < peakBoundMiB * 1.048576);
}

}  // namespace recedit::bench
