// Guessing the layout of a 1 GB file of records and of a 40 GB sparse file: a sample is read,
// never the whole file, so time and memory do not grow with the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file_sample.h"
#include "layout_guess.h"
#include "peak_memory.h"

namespace recedit::bench {
namespace {

constexpr std::uint64_t kRecordBytes = 48;

// Records of a name (s24), an id counting up (u4), a time (u4), a price (f8) and flags (u8).
void PutRecord(std::uint8_t* r, std::uint64_t i) {
  static const char* const names[] = {"bolt", "nut", "washer", "hinge", "spring", "gear"};
  std::memset(r, 0, kRecordBytes);
  std::uint64_t mixed = (i + 1) * 0x9E3779B97F4A7C15u;  // splitmix64: no cycle in the names
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
  mixed ^= mixed >> 31;
  const std::string name = std::string(names[mixed % 6]) + " " + std::to_string(i % 1000);
  std::memcpy(r, name.data(), name.size());
  const auto id = static_cast<std::uint32_t>(i);
  const auto time = static_cast<std::uint32_t>(1600000000u + i % 100000000u);
  const double price = static_cast<double>(i % 10000) / 4 + 0.5;
  const std::uint64_t flags = i % 3;
  std::memcpy(r + 24, &id, 4);
  std::memcpy(r + 28, &time, 4);
  std::memcpy(r + 32, &price, 8);
  std::memcpy(r + 40, &flags, 8);
}

// Writes records from the start of path up to bytes (a sparse hole after them when sparse).
std::string WriteFile(std::uint64_t bytes, bool sparse) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("recedit-bench-guess-" + std::to_string(::getpid()) + ".bin"))
                               .string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::uint8_t> block(kRecordBytes * 65536);
  const std::uint64_t written = sparse ? block.size() : bytes;
  std::uint64_t record = 0;
  for (std::uint64_t at = 0; at < written; at += block.size()) {
    for (std::size_t k = 0; k < block.size(); k += kRecordBytes) PutRecord(&block[k], record++);
    if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
  }
  if (sparse && ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) ::unlink(path.c_str());
  ::close(fd);
  return path;
}

void Guess(benchmark::State& state, std::uint64_t bytes, bool sparse) {
  const std::string path = WriteFile(bytes, sparse);
  ResetPeakResident();
  const std::int64_t before = ResidentBytes();
  std::size_t length = 0;
  for (auto _ : state) {
    const std::optional<LayoutGuess> guess = GuessLayout(SampleOfFile(path), GuessRequest{});
    length = guess ? guess->Length() : 0;
    benchmark::DoNotOptimize(length);
  }
  state.counters["record length"] = static_cast<double>(length);
  state.counters["peak MB"] = static_cast<double>(PeakResidentBytes() - before) / 1e6;
  std::filesystem::remove(path);
}

void BM_Guess1GB(benchmark::State& state) { Guess(state, std::uint64_t{1} << 30, false); }
void BM_Guess40GBSparse(benchmark::State& state) { Guess(state, std::uint64_t{40} << 30, true); }
BENCHMARK(BM_Guess1GB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Guess40GBSparse)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
