#pragma once

// Record files the benchmarks read, generated on the first run and kept in the system's
// temporary folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "field_desc.h"

namespace recedit::bench {

inline const std::filesystem::path& BenchDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "recedit-bench";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The file name in BenchDir, of records records of recordSize bytes, each appended to a block by
// appendRecord(block, random) from a generator seeded with seed. Written a block at a time, so that
// the generator does not raise a benchmark's memory peak; kept when it has the size already.
template <typename AppendRecord>
std::string GeneratedRecordFile(const std::string& name, std::uint64_t records,
                                std::uint64_t recordSize, std::uint64_t seed,
                                AppendRecord appendRecord) {
  const std::string path = (BenchDir() / name).string();
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) == records * recordSize) return path;
  std::mt19937_64 random(seed);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> block;
  for (std::uint64_t r = 0; r < records; ++r) {
    appendRecord(block, random);
    if (block.size() >= (1u << 20)) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  return path;
}

// Records of random values: strings of printable characters of random length, then zeros; numbers
// of random bytes.
inline std::string RandomRecordFile(const std::string& name, const std::vector<FieldDesc>& fields,
                                    std::uint64_t records) {
  std::uint64_t recordSize = 0;
  for (const FieldDesc& d : fields) recordSize += d.length;
  return GeneratedRecordFile(
      name, records, recordSize, 42, [&](std::vector<char>& block, std::mt19937_64& random) {
        for (const FieldDesc& d : fields) {
          std::uint64_t value = random();
          if (d.type == FieldType::Asciiz) {
            const std::size_t length = value % d.length;
            for (std::size_t i = 0; i < d.length; ++i) {
              block.push_back(i < length ? static_cast<char>(' ' + random() % 95) : '\0');
            }
          } else {
            for (int i = 0; i < d.length; ++i, value >>= 8) {
              block.push_back(static_cast<char>(value));
            }
          }
        }
      });
}

}  // namespace recedit::bench
