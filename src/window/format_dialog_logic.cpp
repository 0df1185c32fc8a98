#include "format_dialog_logic.h"

#include <algorithm>
#include <cstdint>

namespace recedit {

namespace {

constexpr std::size_t kIdMax = kFormatIdMaxLength;

[[nodiscard]] bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the digits in text modulo 256; other characters are skipped.
[[nodiscard]] std::uint8_t VersionValue(const std::string& text) {
  unsigned value = 0;
  for (char c : text) {
    if (IsDigit(c)) value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

FormatDialogFields FormatDialogFieldsOf(const HeaderItems& format) {
  FormatDialogFields fields;
  fields.ID = format.ID.substr(0, kFormatIdMaxLength);
  fields.VersionMajor = std::to_string(format.VersionMajor);
  fields.VersionMinor = std::to_string(format.VersionMinor);
  fields.HasHeaderLength = format.HasHeaderLength;
  fields.HasFieldTable = format.HasFieldTable;
  fields.HasRecordCount = format.HasRecordCount;
  return fields;
}

bool VersionBoxTakes(char key) { return IsDigit(key) || key == '\b'; }

std::string VersionBoxText(const std::string& text) {
  std::string digits;
  unsigned value = 0;
  for (char c : text) {
    if (!IsDigit(c)) continue;
    digits += c;
    // Saturates: only "256 or more" matters.
    value = value >= 256 ? value : value * 10 + static_cast<unsigned>(c - '0');
  }
  if (digits.empty()) return "0";
  if (value >= 256) return "255";
  return digits;
}

void StoreFormatDialog(FormatSettings& settings, const FormatDialogFields& fields) {
  // A zero byte would end the ID early in the settings and record files.
  settings.format.ID = fields.ID.substr(0, std::min(fields.ID.find('\0'), kIdMax));
  settings.format.VersionMajor = VersionValue(fields.VersionMajor);
  settings.format.VersionMinor = VersionValue(fields.VersionMinor);
  settings.format.HasHeaderLength = fields.HasHeaderLength;
  settings.format.HasFieldTable = fields.HasFieldTable;
  settings.format.HasRecordCount = fields.HasRecordCount;
  settings.Save();
}

}  // namespace recedit
