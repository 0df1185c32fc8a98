#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "integer_field.h"

namespace recedit {

// How an integer column shows its values; the bytes stay what they are.
enum class DisplayKind : std::uint8_t {
  Dec,
  Hex,
  Oct,
  Bin,
  Time,      // Unix seconds, UTC
  TimeMs,    // Unix milliseconds
  FileTime,  // 100 ns ticks since 1601
  DosDate,
  DosTime,
  Scale,  // fixed point: the value over 10^scale
  Enum,   // value labels
};

struct ValueLabel {
  std::string name;
  IntegerValue value;
  bool operator==(const ValueLabel&) const = default;
};

struct DisplayFormat {
  DisplayKind kind = DisplayKind::Dec;
  std::uint8_t scale = 0;
  std::vector<ValueLabel> labels{};
  bool operator==(const DisplayFormat&) const = default;
  [[nodiscard]] bool Plain() const { return kind == DisplayKind::Dec; }
};

// The integer field a format shows: its width in bytes (1 to 8) and whether it is signed.
struct IntegerShape {
  std::uint16_t length;
  bool isSigned;
};

// True for the first word of a format: "hex", "time", "scale", ...
[[nodiscard]] bool IsDisplayFormatName(std::string_view word);
// Reads the words of a format after a field's type: "hex", "scale 2", "enum off=0 on=1", ...
// Throws Exception saying what is wrong.
[[nodiscard]] DisplayFormat ParseDisplayFormat(std::span<const std::string_view> words);
// The words ParseDisplayFormat reads back as format; empty for the decimal default.
[[nodiscard]] std::string DisplayFormatText(const DisplayFormat& format);
// Why a field of this length cannot have the format ("filetime needs 8 bytes"); empty when it can.
[[nodiscard]] std::string FormatMisfit(const DisplayFormat& format, std::uint16_t length);

// Room in chars that ShowInteger needs in its scratch.
[[nodiscard]] std::size_t DisplayRoom(const DisplayFormat& format);
// The shown text of a field's value: a view of scratch or of a label. A value the format has no
// text for shows as "#<decimal>".
[[nodiscard]] std::string_view ShowInteger(const DisplayFormat& format, IntegerShape shape,
                                           IntegerValue value, char* scratch);
// The value a shown text stands for; "#<decimal>" reads as the number in every format. Nullopt for
// a text that is no value of the format. The value may still not fit the field (IntegerFits).
[[nodiscard]] std::optional<IntegerValue> ReadShown(const DisplayFormat& format, IntegerShape shape,
                                                    std::string_view text);
// True when typing can still make text a value of the format.
[[nodiscard]] bool IsShownPrefix(const DisplayFormat& format, IntegerShape shape,
                                 std::string_view text);

}  // namespace recedit
