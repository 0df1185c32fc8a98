// Loading a layout from a C header of 2,000 lines: 200 structs of 8 members each, the last one
// holding all the others, as headers of real record files do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "c_header_layout.h"

namespace recedit::bench {
namespace {

constexpr int kStructs = 200;

// Builds the header as text: one include line, nine lines for each of the 200 part structs, then
// 204 for the struct that nests them, so 1 + 1800 + 204 = 2005 lines.
std::string Header() {
  std::string text = "#include <stdint.h>\n";
  for (int s = 0; s < kStructs; ++s) {
    text += "struct part" + std::to_string(s) + " {\n";
    text += "  uint32_t id;\n  int16_t x, y;\n  float weight;\n  double price;\n";
    text += "  char name[13];\n  uint8_t raw[3];\n  unsigned a : 3, b : 9;\n};\n";
  }
  text += "#pragma pack(push, 2)\nstruct all {\n";
  for (int s = 0; s < kStructs; ++s) {
    text += "  struct part" + std::to_string(s) + " p" + std::to_string(s) + ";\n";
  }
  text += "};\n#pragma pack(pop)\n";
  return text;
}

void BM_LoadLayoutFromCHeader(benchmark::State& state) {
  // The process id in the name keeps benchmarks running at the same time from overwriting each
  // other's header.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("recedit-bench-" + std::to_string(::getpid()) + ".h");
  const std::string text = Header();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the timed loop reads it.
  std::ofstream(path) << text;
  std::size_t columns = 0;
  CHeaderOptions options;
  options.structName = "all";
  for (auto _ : state) {
    columns = ReadCHeaderLayout(path.string(), options).fields.size();
    benchmark::DoNotOptimize(columns);
  }
  std::filesystem::remove(path);
  state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_LoadLayoutFromCHeader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recedit::bench

BENCHMARK_MAIN();
