/*
 * Turns numbers into the tick marks and texts of a chart's axes and captions its columns.
 * ValueAxisTexts tries the field's own codecs first and falls back to plain number text, deciding
 * for each value by itself. The functions share no state, so they can be called in any order.
 */
#include "chart_axes.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "field_codec.h"
#include "integer_field.h"

namespace recedit {

namespace {

// value in the field's texts: an integer field's value rounded, encoded and shown as its cells
// show it. Nullopt when the field is no integer field or cannot hold the value.
std::optional<std::string> IntegerText(const FieldDesc& field, double value) {
  // The codec of the bare type encodes the number into bytes; the codec of the whole field,
  // display format included, later turns those bytes into text.
  const FieldCodec* plain = CodecOf(field.type);
  if (!plain || plain->Kind() != FieldKind::Integer || !std::isfinite(value) ||
      std::fabs(value) >= 0x1p63) {
    return std::nullopt;
  }
  const double rounded = std::round(value);
  // A value such as -0.4 rounds to minus zero, which is not below 0, so it carries no sign.
  const IntegerValue number{rounded < 0, static_cast<std::uint64_t>(std::fabs(rounded))};
  if (!IntegerFits(number, field.length, plain->IsSigned())) return std::nullopt;
  char digits[kIntegerTextRoom];
  std::uint8_t bytes[8];
  plain->Encode(FormatInteger(number, digits), field.length, bytes);
  const FieldCodec& shown = CodecOrString(field);
  std::string scratch(shown.DecodeRoom(field.length), '\0');
  return std::string(shown.Decode(bytes, field.length, scratch.data()));
}

std::string NumberText(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.8g", value);
  return buf;
}

}  // namespace

// Takes the first step of 1, 2, 5, 10, 20, 50 and so on that covers largest in maxSteps steps,
// with the division rounded up. For 130 and 4 steps, 20 would need 7 and 50 needs 3: 0, 50, 100,
// 150.
std::vector<std::uint64_t> CountTicks(std::uint64_t largest, int maxSteps) {
  std::vector<std::uint64_t> ticks{0};
  if (largest == 0 || maxSteps < 1) return ticks;
  std::uint64_t step = 1;
  for (std::uint64_t power = 1;; power *= 10) {
    bool found = false;
    for (const std::uint64_t m : {1u, 2u, 5u}) {
      step = m * power;
      if ((largest + step - 1) / step <= static_cast<std::uint64_t>(maxSteps)) {
        found = true;
        break;
      }
    }
    // Ends at a power of 10^18, so that 5 times the power still fits in 64 bits.
    if (found || power > std::numeric_limits<std::uint64_t>::max() / 100) break;
  }
  const std::uint64_t steps = (largest + step - 1) / step;
  for (std::uint64_t i = 1; i <= steps; ++i) ticks.push_back(i * step);
  return ticks;
}

std::vector<std::string> ValueAxisTexts(const FieldDesc* field, double low, double high) {
  std::vector<std::string> texts;
  for (const double value : {low, low + (high - low) / 2, high}) {
    const auto shown = field ? IntegerText(*field, value) : std::nullopt;
    texts.push_back(shown ? *shown : NumberText(value));
  }
  return texts;
}

std::string ColumnCaption(int col, const FieldDesc* field) {
  std::string caption = std::to_string(col - 1);
  if (field && !field->name.empty()) caption += " (" + field->name + ")";
  return caption;
}

}  // namespace recedit
