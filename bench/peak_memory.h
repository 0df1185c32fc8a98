#pragma once

// Resident memory of this process, for benchmark counters (Linux /proc).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace recedit::bench {

// A "Key: N kB" value of /proc/self/status in bytes; -1 when it is missing.
inline std::int64_t StatusBytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
        line[key.size()] == ':') {
      return std::stoll(line.substr(key.size() + 1)) * 1024;
    }
  }
  return -1;
}

// Highest resident size since the start or the last ResetPeakResident.
inline std::int64_t PeakResidentBytes() { return StatusBytes("VmHWM"); }
inline std::int64_t ResidentBytes() { return StatusBytes("VmRSS"); }

// Starts the peak again from the present resident size, so that one operation's peak can be
// read; false where the kernel does not allow it (the peak then counts from the start).
inline bool ResetPeakResident() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// Runs work once per iteration of state, timed, and reports the largest growth of resident memory
// one run caused as the counter peak_MB.
template <class Work>
void TimeWithPeakMemory(benchmark::State& state, Work work) {
  std::int64_t peakGrowth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)ResetPeakResident();
    const std::int64_t before = ResidentBytes();
    state.ResumeTiming();
    work();
    state.PauseTiming();
    peakGrowth = std::max(peakGrowth, PeakResidentBytes() - before);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = static_cast<double>(peakGrowth) / 1e6;
}

}  // namespace recedit::bench
