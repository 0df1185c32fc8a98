#pragma once

#include <string>

#include "record_format.h"

namespace recedit::testing {

// A valid 49-byte settings file holding ID "AB", version 3.4 and the flags 1, 0, 7.
[[nodiscard]] inline std::string ValidSettingsFile() {
  std::string bytes("Varnok  \0\1\0", 11);
  bytes += "AB";
  bytes.append(31, 'z');  // bytes after the zero mean nothing
  bytes.replace(13, 1, 1, '\0');
  bytes += std::string("\3\4\1\0\7", 5);
  return bytes;
}

// Header items whose every setting differs from the defaults.
[[nodiscard]] inline HeaderItems SampleSettings() {
  HeaderItems format;
  format.id = "Sample ID";
  format.versionMajor = 255;
  format.versionMinor = 7;
  format.hasHeaderLength = true;
  format.hasFieldTable = false;
  format.hasRecordCount = true;
  return format;
}

}  // namespace recedit::testing
