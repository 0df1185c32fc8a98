#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "field_rules.h"

namespace recedit::testing {

// One member of a generated C struct: what a guess should find there.
struct CorpusField {
  std::size_t offset = 0;
  std::size_t size = 0;
  GuessedKind kind = GuessedKind::Bytes;
};

// A generated file: its record length, header and fields, as gcc laid the struct out.
struct CorpusFile {
  std::string path;
  std::uint64_t recordSize = 0;
  std::uint64_t header = 0;
  std::vector<CorpusField> fields;
};

// C source of a program that writes files of `structs` random structs made with seed:
// "writer K PATH RECORDS HEADER" writes struct K's file and prints its layout.
[[nodiscard]] std::string CorpusWriterSource(std::size_t structs, std::uint32_t seed);

// Runs the compiled writer for struct k; throws std::runtime_error when it fails.
[[nodiscard]] CorpusFile WriteCorpusFile(const std::string& writer, std::size_t k,
                                         const std::string& path, std::uint64_t records,
                                         std::uint64_t header);

}  // namespace recedit::testing
