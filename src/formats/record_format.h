#pragma once

#include <cstdint>
#include <string>

namespace recedit {

// Which optional header items record files carry (the "File format" settings).
struct HeaderItems {
  std::string ID;                 // at most 32 characters; empty: no ID item
  std::uint8_t VersionMajor = 0;  // 0: no version item
  std::uint8_t VersionMinor = 0;
  bool HasHeaderLength = false;
  bool HasFieldTable = false;
  bool HasRecordCount = false;
  bool operator==(const HeaderItems&) const = default;
};

}  // namespace recedit
