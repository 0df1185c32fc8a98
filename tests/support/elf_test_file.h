/*
 * Builds a small ELF image in memory for tests that look up sections by name. ElfFile lays out the
 * 64-byte file header, the section contents, the name table and last the section headers, whose
 * position is known only then.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace recedit::testing {

using ElfBytes = std::vector<std::uint8_t>;

// Overwrites bytes in place, lowest first, so out must already reach at + bytes.
inline void PutLE(ElfBytes& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A minimal ELF64 little-endian file holding the named sections (plus its section name table).
inline ElfBytes ElfFile(const std::vector<std::pair<std::string, ElfBytes>>& sections) {
  ElfBytes file(64, 0);
  const char ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::memcpy(file.data(), ident, sizeof ident);
  std::string names(1, '\0');
  struct Header {
    std::size_t name, offset, size;
  };
  std::vector<Header> headers;
  for (const auto& [name, bytes] : sections) {
    headers.push_back({names.size(), file.size(), bytes.size()});
    names += name + '\0';
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  // The name table lists its own name too, so its size is set only after that name is added.
  headers.push_back({names.size(), file.size(), 0});
  names += std::string(".shstrtab") + '\0';
  headers.back().size = names.size();
  file.insert(file.end(), names.begin(), names.end());

  const std::size_t shoff = file.size();
  file.resize(shoff + 64 * (headers.size() + 1), 0);  // section 0 stays null
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const std::size_t at = shoff + 64 * (i + 1);
    PutLE(file, at, headers[i].name, 4);
    PutLE(file, at + 4, i + 1 == headers.size() ? 3 : 1, 4);  // SHT_STRTAB, SHT_PROGBITS
    PutLE(file, at + 24, headers[i].offset, 8);
    PutLE(file, at + 32, headers[i].size, 8);
  }
  PutLE(file, 0x28, shoff, 8);
  PutLE(file, 0x3A, 64, 2);
  PutLE(file, 0x3C, headers.size() + 1, 2);
  // With the null section at 0, the last index equals headers.size(): one named section gives
  // three headers and name table index 2.
  PutLE(file, 0x3E, headers.size(), 2);
  return file;
}

}  // namespace recedit::testing
