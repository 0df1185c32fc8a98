// The cell value rules: the parsers agree with each other, conversion says truly whether it lost
// the value, fitting a text is stable, and so is the text an edit ends with.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cell_rules.h"
#include "exception.h"
#include "field_codec.h"
#include "field_desc.h"
#include "fuzz_support.h"

using namespace recedit;

namespace {

std::optional<std::uint64_t> Parsed(std::string_view text) {
  try {
    return ParseCellValue(text);
  } catch (const ValueRefused&) {
    return std::nullopt;
  }
}

void CheckParsersAgree(const std::string& text, std::uint16_t length) {
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return;
  const auto value = Parsed(text);
  const bool fits = value && *value <= MaxUnsignedValue(length);
  if (DigitsFitUnsigned(text, length) != fits) fuzz::Finding("the parsers disagree on digits");
}

void CheckConversion(const std::string& text) {
  std::string out;
  const bool kept = ConvertCellText(out, FieldType::Unsigned, text, FieldType::Asciiz);
  std::string stripped = text;
  StripBlanks(stripped);
  const auto value = Parsed(stripped.empty() ? "0" : stripped);
  if (kept != value.has_value()) fuzz::Finding("conversion misreports a lost value");
  if (out != std::to_string(value.value_or(0))) fuzz::Finding("conversion gave another value");
  std::string again;
  if (!ConvertCellText(again, FieldType::Unsigned, out, FieldType::Asciiz) || again != out) {
    fuzz::Finding("a converted value does not convert to itself");
  }
  if (!ConvertCellText(again, FieldType::Asciiz, text, FieldType::Unsigned) || again != text) {
    fuzz::Finding("a number does not convert to its own text");
  }
}

void CheckFitting(std::string text, FieldType type, std::uint16_t length) {
  try {
    const std::string before = text;
    const bool cut = FitCellText(text, type, length, true);
    if (cut == (text == before)) {
      fuzz::Finding("fitting says the opposite of what it did");
    }
    const std::string fitted = text;
    if (FitCellText(text, type, length, true) || text != fitted) {
      fuzz::Finding("a fitted text does not fit");
    }
  } catch (const ValueRefused&) {
    // An unsigned text too long to be any value is refused with a message.
  }
}

// An edit, a paste or a replace ends with the finished text: finishing it again changes nothing,
// and a cell takes it whole.
void CheckFinishing(const std::string& text, std::uint8_t kind, std::uint16_t length) {
  const auto codecs = Codecs();
  const FieldCodec& codec = *codecs[static_cast<std::size_t>(kind >> 1) % codecs.size()];
  const FieldDesc desc{codec.AllowedLength(length), codec.Type()};
  if (!codec.PrefixAllowed(text, desc.length)) return;
  const std::string finished = FinishedCellText(desc, text);
  if (FinishedCellText(desc, finished) != finished) {
    fuzz::Finding("a finished text finishes to another");
  }
  if (AcceptedCellText(desc, finished) != finished) fuzz::Finding("a cell refuses a finished text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::uint8_t kind = in.Byte();
  const FieldType type = (kind & 1) ? FieldType::Unsigned : FieldType::Asciiz;
  const auto length = static_cast<std::uint16_t>((kind & 1) ? in.Byte() % 9 : in.U16());
  const std::string text = in.Rest();
  CheckParsersAgree(text, length);
  CheckConversion(text);
  CheckFitting(text, type, length);
  CheckFinishing(text, kind, length);
  return 0;
}
