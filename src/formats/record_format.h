#pragma once

#include <cstdint>
#include <string>

namespace recedit {

// Which optional header items record files carry (the "File format" settings).
struct HeaderItems {
  std::string id;                 // at most 32 characters; empty: no ID item
  std::uint8_t versionMajor = 0;  // 0: no version item
  std::uint8_t versionMinor = 0;
  bool hasHeaderLength = false;
  bool hasFieldTable = false;
  bool hasRecordCount = false;
  bool operator==(const HeaderItems&) const = default;
};

}  // namespace recedit
