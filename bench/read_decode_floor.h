#pragma once

// The layout most benchmarks read (two 32-byte strings, unsigned of 2, 4 and 8 bytes: 78 bytes a
// record), and the floor they are compared with: reading a file in blocks and decoding every
// field into one text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "block_file.h"
#include "field_desc.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit::bench {

inline const std::vector<FieldDesc> kMixedFields = {{32, FieldType::Asciiz},
                                                    {32, FieldType::Asciiz},
                                                    {2, FieldType::Unsigned},
                                                    {4, FieldType::Unsigned},
                                                    {8, FieldType::Unsigned}};
inline constexpr std::uint64_t kMixedRecordSize = 78;

// Reads records of kMixedFields from path a block at a time and decodes every field into one
// text, each iteration of state.
inline void ReadDecodeFloor(benchmark::State& state, const std::string& path,
                            std::uint64_t records) {
  const auto layout = LayoutOf(kMixedFields);
  constexpr std::uint64_t kBlockRecords = kRecordBlockBytes / kMixedRecordSize;
  for (auto _ : state) {
    int handle = kNoHandle;
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockRecords * kMixedRecordSize);
    std::string text;
    text.reserve(records * kMixedRecordSize);
    char scratch[kDecodeScratch];
    for (std::uint64_t left = records; left > 0;) {
      const std::uint64_t n = std::min(left, kBlockRecords);
      (void)ReadBlock(path, block.get(), n * kMixedRecordSize, &handle, false, 0);
      for (std::uint64_t r = 0; r < n; ++r) {
        const std::uint8_t* record = block.get() + r * kMixedRecordSize;
        for (const auto& f : layout.fields) {
          text.append(f.Decode(record + f.offset, scratch));
        }
      }
      left -= n;
    }
    (void)ReadBlock(path, nullptr, 0, &handle, true, 0);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * records * kMixedRecordSize));
}

}  // namespace recedit::bench
