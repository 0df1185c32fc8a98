/*
 * Converts between the record format and the texts and check boxes of its dialog. Opening fills
 * the fields from the format; a version box filters keys and then corrects its whole text, and
 * confirming stores the fields back and saves them.
 */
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
    // Reducing at each digit keeps the value from overflowing however long the text is: "300" goes
    // 3, 30, then 300 % 256 = 44.
    if (IsDigit(c)) value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

FormatDialogFields FormatDialogFieldsOf(const HeaderItems& format) {
  FormatDialogFields fields;
  fields.id = format.id.substr(0, kFormatIdMaxLength);
  fields.versionMajor = std::to_string(format.versionMajor);
  fields.versionMinor = std::to_string(format.versionMinor);
  fields.hasHeaderLength = format.hasHeaderLength;
  fields.hasFieldTable = format.hasFieldTable;
  fields.hasRecordCount = format.hasRecordCount;
  return fields;
}

bool VersionBoxTakes(char key) { return IsDigit(key) || key == '\b'; }

// Leading zeros are kept: "007" stays as it is, "1a2" becomes "12" and "300" becomes "255".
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
  settings.format.id = fields.id.substr(0, std::min(fields.id.find('\0'), kIdMax));
  settings.format.versionMajor = VersionValue(fields.versionMajor);
  settings.format.versionMinor = VersionValue(fields.versionMinor);
  settings.format.hasHeaderLength = fields.hasHeaderLength;
  settings.format.hasFieldTable = fields.hasFieldTable;
  settings.format.hasRecordCount = fields.hasRecordCount;
  // Save reports an Exception itself, so the new format stays in use even when the file could not
  // be written.
  settings.Save();
}

}  // namespace recedit
