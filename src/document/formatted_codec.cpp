/*
 * Shows integer fields through a display format, and decides which codec a field uses.
 * FormattedCodec reads text with ReadShown into an IntegerValue and writes values with
 * ShowInteger, while the stored bytes have the integer codec's sign and byte order.
 * FormattedCodecOf builds one after checking type and length, and SetDisplayFormat keeps it in the
 * field. Since the field can change later, CodecOf checks the fit again at each lookup and falls
 * back to the type's own codec.
 */
#include "formatted_codec.h"

#include <vector>

#include "cell_rules.h"
#include "exception.h"

namespace recedit {

namespace {

// The row holds a bare pointer into defaultText, so that string must outlive the codec built from
// it.
FieldTypeRow RowOf(const FieldCodec& c, const std::string& defaultText) {
  return {c.Type(),      c.Name(),      c.Kind(),      c.IsSigned(),
          c.BigEndian(), c.MinLength(), c.MaxLength(), defaultText.c_str(),
          c.Original(),  c.Letter(),    c.Meaning(),   c.ValueWord()};
}

std::string ShownOfZero(const DisplayFormat& format, bool isSigned) {
  std::vector<char> scratch(DisplayRoom(format));
  return std::string(ShowInteger(format, {8, isSigned}, {}, scratch.data()));
}

}  // namespace

// ShownZero is the first base, so its text exists before FieldCodec takes a pointer to it. format
// is moved only into the last member, after ShownOfZero has used it.
FormattedCodec::FormattedCodec(const FieldCodec& integers, DisplayFormat format)
    : ShownZero{ShownOfZero(format, integers.IsSigned())},
      FieldCodec(RowOf(integers, ShownZero::text)),
      integers_(integers),
      format_(std::move(format)) {}

std::size_t FormattedCodec::DecodeRoom(std::uint16_t) const { return DisplayRoom(format_); }

std::string_view FormattedCodec::Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const {
  return ShowInteger(format_, ShapeOf(length), LoadInteger(source, length, IsSigned(), BigEndian()),
                     scratch);
}

void FormattedCodec::Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const {
  const auto value = ReadShown(format_, ShapeOf(length), text);
  if (!value) Refuse(text);
  StoreInteger(*value, length, BigEndian(), dest);
}

bool FormattedCodec::IsValue(std::string_view text, std::uint16_t length) const {
  return ReadShown(format_, ShapeOf(length), text).has_value();
}

bool FormattedCodec::PrefixAllowed(std::string_view text, std::uint16_t length) const {
  return IsShownPrefix(format_, ShapeOf(length), text);
}

bool FormattedCodec::KeepEdit(std::string& text, std::uint16_t length) const {
  bool refused = false;
  // Cuts from the end until the rest could still become a value. An edit that was empty from the
  // start turns into zero without counting as refused.
  while (!text.empty() && !PrefixAllowed(text, length)) {
    text.pop_back();
    refused = true;
  }
  if (text.empty()) text = Shown({}, length);
  return refused;
}

bool FormattedCodec::Fit(std::string& text, std::uint16_t length, bool store) const {
  const auto value = ReadShown(format_, ShapeOf(length), text);
  if (!value) Refuse(text);
  // Text can be readable and still too large for the field. The result is true in that case, and
  // text changes only if store is set too: 300 in one unsigned byte keeps its low byte, 44.
  const bool fits = IntegerFits(*value, length, IsSigned());
  if (!fits && store) text = Shown(CutInteger(*value, length, IsSigned()), length);
  return !fits;
}

std::optional<IntegerValue> FormattedCodec::IntegerOf(std::string_view text) const {
  return ReadShown(format_, ShapeOf(8), text);
}

bool FormattedCodec::PlainTexts() const {
  // Labels are words of any bytes but blanks; every other format writes digits and signs only.
  return format_.kind != DisplayKind::Enum;
}

CellNumber FormattedCodec::NumberOf(std::string_view text, std::uint16_t length) const {
  const auto value = ReadShown(format_, ShapeOf(length), text);
  if (!value) return {};
  char buf[kIntegerTextRoom];
  // Goes through plain decimal text, so the integer codec gives the same number as it would for an
  // unformatted field.
  return integers_.NumberOf(FormatInteger(*value, buf), length);
}

std::string FormattedCodec::Shown(IntegerValue value, std::uint16_t length) const {
  std::vector<char> scratch(DisplayRoom(format_));
  // Copied into a string because the shown text may lie in scratch, which ends with this call.
  return std::string(ShowInteger(format_, ShapeOf(length), value, scratch.data()));
}

std::string FormattedCodec::WidestText(std::uint16_t length) const {
  std::vector<IntegerValue> values;
  switch (format_.kind) {
    case DisplayKind::Time:
    case DisplayKind::TimeMs:
    case DisplayKind::FileTime:
    case DisplayKind::DosTime:
      // Every time is as wide as the first; values out of range are marked numbers, and rare.
      values.push_back({false, 0});
      break;
    case DisplayKind::DosDate:
      // A DOS date has the day in its low five bits and the month above them; 0 would be month 0,
      // day 0, which is no date.
      values.push_back({false, 1 << 5 | 1});  // 1980-01-01
      break;
    default: {
      const std::uint64_t max = MaxUnsignedValue(length);
      if (IsSigned()) {
        // For one signed byte max is 255, which gives -128 and 127. Both are tried, as either may
        // be the wider text.
        values.push_back({true, (max >> 1) + 1});
        values.push_back({false, max >> 1});
      } else {
        values.push_back({false, max});
      }
    }
  }
  std::string widest;
  const auto take = [&widest](std::string text) {
    if (text.size() > widest.size()) widest = std::move(text);
  };
  for (const IntegerValue& value : values) take(Shown(value, length));
  // A label can be longer than the text of either extreme value.
  for (const ValueLabel& label : format_.labels) take(label.name);
  return widest;
}

bool FormattedCodec::HoldsAsItStands(std::string_view text, std::uint16_t length) const {
  const auto value = ReadShown(format_, ShapeOf(length), text);
  return value && IntegerFits(*value, length, IsSigned());
}

bool FormattedCodec::ConvertFrom(std::string& out, std::string_view source,
                                 const FieldCodec&) const {
  // Without a length, hex digits read as the widest field's.
  const auto value = ReadShown(format_, ShapeOf(8), source);
  // Unreadable source still sets out, to the text of zero; only the result tells the two apart.
  out = Shown(value.value_or(IntegerValue{}), 8);
  return value.has_value();
}

std::shared_ptr<const FormattedCodec> FormattedCodecOf(FieldType type, std::uint16_t length,
                                                       const DisplayFormat& format) {
  // Tested before the type, so the plain format is accepted for a field of any type and gives no
  // codec object.
  if (format.Plain()) return nullptr;
  const FieldCodec* codec = CodecOf(type);
  if (codec == nullptr || codec->Kind() != FieldKind::Integer) {
    throw Exception("a display format needs an integer field");
  }
  if (const std::string misfit = FormatMisfit(format, length); !misfit.empty()) {
    throw Exception(misfit);
  }
  // The new object keeps a reference to the integer codec, which must outlive it, but its own copy
  // of the format.
  return std::make_shared<const FormattedCodec>(*codec, format);
}

}  // namespace recedit

namespace recedit {

void SetDisplayFormat(FieldDesc& field, std::span<const std::string_view> words) {
  // Parsing and checks come before the assignment, so a throw leaves the field's old format in
  // place.
  field.format = FormattedCodecOf(field.type, field.length, ParseDisplayFormat(words));
}

std::string DisplayFormatText(const FieldDesc& field) {
  // A format the column's type or length no longer takes is not written.
  const bool applies = field.format && CodecOf(field) == field.format.get();
  return applies ? DisplayFormatText(field.format->Format()) : std::string();
}

const FieldCodec* CodecOf(const FieldDesc& field) {
  // A format set for another type or length (the column changed since) shows nothing.
  const FormattedCodec* format = field.format.get();
  if (format && format->Type() == field.type &&
      FormatMisfit(format->Format(), field.length).empty()) {
    // The field's shared pointer owns this codec, so the result must not be used after the format
    // is replaced.
    return format;
  }
  return CodecOf(field.type);
}

const FieldCodec& CodecOrString(const FieldDesc& field) {
  const FieldCodec* codec = CodecOf(field);
  // The lookup by field can give null; callers of this one get a codec in every case.
  return codec ? *codec : CodecOrString(field.type);
}

}  // namespace recedit
