#pragma once

#include <string>

#include "format_settings.h"
#include "record_format.h"

namespace recedit {

// What the "File format" dialog's controls hold: the ID text, the two version boxes' texts and
// the three check boxes.
struct FormatDialogFields {
  std::string id;
  std::string versionMajor;
  std::string versionMinor;
  bool hasHeaderLength = false;
  bool hasFieldTable = false;
  bool hasRecordCount = false;
  bool operator==(const FormatDialogFields&) const = default;
};

inline constexpr int kFormatIdMaxLength = 32;
inline constexpr int kVersionBoxMaxLength = 3;

// The controls' contents for format (the dialog's FormCreate).
[[nodiscard]] FormatDialogFields FormatDialogFieldsOf(const HeaderItems& format);

// Key filter of the version boxes: digits and Backspace pass; any other character is swallowed,
// without a sound.
[[nodiscard]] bool VersionBoxTakes(char key);

// The text a version box must hold after its text changed to text: "0" for an empty box, "255"
// for a value of 256 or more; characters other than digits are dropped, so the box only ever
// holds a decimal number.
[[nodiscard]] std::string VersionBoxText(const std::string& text);

// The dialog's confirmation: stores the fields into the settings' format (ID cut to 32
// characters, versions modulo 256) and saves the settings file.
void StoreFormatDialog(FormatSettings& settings, const FormatDialogFields& fields);

}  // namespace recedit
