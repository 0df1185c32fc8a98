/*
 * Converts a cell's text from one column type to another and reports what was lost or cut. The
 * FieldConversion constructor looks up the codecs and picks one of four ways; Convert then runs
 * ToType for the cell, which first turns a formatted source integer into plain digits, and finally
 * shows the result in the target's display format if it has one. Both steps share bytes_ and
 * scratch_, so one object converts one cell at a time.
 */
#include "type_conversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "cell_rules.h"
#include "decimal_codec.h"
#include "field_codec.h"
#include "float_field.h"
#include "integer_field.h"

namespace recedit {

namespace {

// A number to a decimal field, or a decimal to an integer or float field, by value: digits
// below the scale or a fraction dropped are lost, digits beyond the field cut.
ConversionLoss ByDecimal(std::string& out, const FieldCodec& to, const FieldDesc& target,
                         std::string_view source, const FieldCodec& from,
                         const FieldDesc& fromDesc) {
  ConversionLoss loss;
  if (const DecimalCodec* decimal = DecimalCodecOf(target.type)) {
    const auto reading = decimal->Read(source, target.length);
    if (!reading) {
      loss.lost = true;
      out = FinishedCellText(target, to.DefaultText());
      return loss;
    }
    DecimalNumber n = reading->number;
    loss.lost = reading->rounded;
    // The sign is tested here because the lines below overwrite it: -5 going into an unsigned
    // field becomes 5 and counts as cut.
    loss.cut = reading->overflow || (!to.IsSigned() && n.sign == DecimalSign::Negative);
    // An unsigned field keeps the magnitude, as COBOL moves a value into one.
    if (!to.IsSigned() || (from.Kind() != FieldKind::Decimal && n.sign == DecimalSign::Unsigned)) {
      n.sign = DecimalSign::Positive;
    }
    char buf[kDecimalTextRoom];
    out = FinishedCellText(target, FormatDecimal(n, decimal->Scale(), buf));
    return loss;
  }
  const int scale = ParamsOf(fromDesc.type).scale;
  const auto reading = ReadDecimal(source, scale, kMaxDecimalDigits);
  if (!reading) {
    loss.lost = true;
    out = to.DefaultText();
    return loss;
  }
  const bool negative = reading->number.sign == DecimalSign::Negative;
  if (to.Kind() == FieldKind::Float) {
    std::string text(source);
    if (reading->number.sign == DecimalSign::Unsigned) text.erase(0, 1);
    const auto bits = ParseFloat(text, target.length);
    char buf[kFloatTextRoom];
    out = FormatFloat(bits.value_or(0), target.length, buf);
    const auto back = ReadDecimal(out, scale, kMaxDecimalDigits);
    // Reading the result back at the source's scale shows whether the float held the value:
    // 16777217 in a 4-byte field comes back as 16777216, so the units differ and the value counts
    // as lost.
    loss.lost = !bits || !back || back->rounded || back->number.units != reading->number.units;
    return loss;
  }
  DecimalUnits whole = reading->number.units;
  if (scale > 0) {
    // Units count steps of the scale: 1234 at scale 2 is 12.34, so whole becomes 12 and the
    // remainder 34 marks a loss. A negative scale multiplies instead, 12 at scale -2 giving 1200.
    loss.lost = whole % PowerOfTen(scale) != 0;
    whole /= PowerOfTen(scale);
  } else {
    whole *= PowerOfTen(-scale);
  }
  IntegerValue value{negative && whole != 0, static_cast<std::uint64_t>(whole)};
  // The cast above keeps just the low 64 bits, so the range is tested on whole as well; value
  // alone could look as if it fitted.
  loss.cut = whole > ~std::uint64_t{0} || !IntegerFits(value, target.length, to.IsSigned());
  if (loss.cut) value = CutInteger(value, target.length, to.IsSigned());
  char buf[kIntegerTextRoom];
  out = FormatInteger(value, buf);
  return loss;
}

struct Number {
  bool isFloat = false;
  IntegerValue integer;
  double real = 0;
};

Number SourceNumber(std::string_view text, const FieldCodec& type, const FieldDesc& desc,
                    bool& lost) {
  Number n;
  if (type.Kind() == FieldKind::Integer) {
    const auto value = type.IntegerOf(text);
    lost = !value;
    if (value) n.integer = *value;
  } else {
    n.isFloat = true;
    const auto bits = ParseFloat(text, desc.length);
    lost = !bits;
    n.real = !bits              ? 0
             : desc.length == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(*bits))
                                : std::bit_cast<double>(*bits);
  }
  return n;
}

double IntegerAsDouble(IntegerValue v) {
  const auto m = static_cast<double>(v.magnitude);
  return v.negative ? -m : m;
}

// The float bits of a value for a float field of size, and whether the value was kept.
std::uint64_t FloatBits(double value, std::uint16_t size, bool& exact) {
  if (size == 8) return std::bit_cast<std::uint64_t>(value);
  const auto f = static_cast<float>(value);
  exact = exact && (std::isnan(value) || static_cast<double>(f) == value);
  return std::bit_cast<std::uint32_t>(f);
}

// A float's bits in the other size, NaN payloads shifted between the two mantissas.
std::uint64_t ResizeFloatBits(std::uint64_t bits, std::uint16_t from, std::uint16_t to,
                              bool& exact) {
  constexpr unsigned kShift = 29;  // 52 - 23 mantissa bits
  char buf[kFloatTextRoom];
  const std::string_view text = FormatFloat(bits, from, buf);
  const bool nan = text.find("nan") != std::string_view::npos;
  if (!nan) {
    const double value = from == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(bits))
                                   : std::bit_cast<double>(bits);
    return FloatBits(value, to, exact);
  }
  if (from == 4) {
    // The sign moves from bit 31 to bit 63, the exponent is all ones and the payload moves to the
    // top of the wider mantissa: 0x7fc00000 becomes 0x7ff8000000000000.
    return (bits & 0x80000000u) << 32 | 0x7ff0000000000000u | (bits & 0x7fffffu) << kShift;
  }
  const std::uint64_t mantissa = (bits & 0xfffffffffffffu) >> kShift;
  exact = exact && (bits & ((std::uint64_t{1} << kShift) - 1)) == 0 && mantissa != 0;
  // A NaN whose top 23 mantissa bits are zero would turn into infinity, so the quiet bit is set in
  // their place and the result counts as inexact.
  return (bits >> 32 & 0x80000000u) | 0x7f800000u | (mantissa != 0 ? mantissa : 0x400000u);
}

ConversionLoss ByValue(std::string& out, const FieldCodec& to, const FieldDesc& target,
                       std::string_view source, const FieldCodec& from, const FieldDesc& fromDesc) {
  ConversionLoss loss;
  const Number n = SourceNumber(source, from, fromDesc, loss.lost);
  if (to.Kind() == FieldKind::Float) {
    bool exact = true;
    std::uint64_t bits = 0;
    if (!n.isFloat) {
      const double d = IntegerAsDouble(n.integer);
      // Above 2^53 a double skips integers: 9007199254740993 becomes 9007199254740992 and fails
      // the comparison. A magnitude near 2^64 can round up to 2^64 itself, which is ruled out
      // first because casting it back to 64 bits is undefined.
      exact = d != 18446744073709551616.0 &&
              static_cast<std::uint64_t>(std::fabs(d)) == n.integer.magnitude;
      bits = FloatBits(d, target.length, exact);
    } else if (!loss.lost) {
      // Dereferencing is allowed because SourceNumber parsed the same text at the same length and
      // reported no loss. Equal sizes pass the bits through unchanged.
      const auto sourceBits = *ParseFloat(source, fromDesc.length);
      bits = fromDesc.length == target.length
                 ? sourceBits
                 : ResizeFloatBits(sourceBits, fromDesc.length, target.length, exact);
    }
    loss.lost |= !exact;
    char buf[kFloatTextRoom];
    out = FormatFloat(bits, target.length, buf);
    return loss;
  }
  IntegerValue value = n.integer;
  if (n.isFloat) {
    const double whole = std::isnan(n.real) ? 0 : std::trunc(n.real);
    bool clamped = !(whole >= -9223372036854775808.0 && whole < 18446744073709551616.0);
    if (!clamped) value = {whole < 0, static_cast<std::uint64_t>(std::fabs(whole))};
    if (value.magnitude == 0) value.negative = false;
    clamped = clamped || !IntegerFits(value, target.length, to.IsSigned());
    // Floats out of range go to the nearest limit and count as lost, whereas integers in the
    // branch below are cut to their low bytes: for an unsigned 1-byte field 300.0 gives 255 and
    // 300 gives 44.
    if (clamped) value = IntegerLimit(target.length, to.IsSigned(), whole > 0);
    loss.lost |= clamped || whole != n.real;
  } else if (!IntegerFits(value, target.length, to.IsSigned())) {
    loss.cut = true;
    value = CutInteger(value, target.length, to.IsSigned());
  }
  char buf[kIntegerTextRoom];
  out = FormatInteger(value, buf);
  return loss;
}

}  // namespace

FieldConversion::FieldConversion(const FieldDesc& target, const FieldDesc& from)
    : target_(target), from_(from) {
  // The display codec has to be found before the format is cleared; afterwards target_ describes
  // the bare type that ToType converts to.
  targetShown_ = CodecOf(target_);
  target_.format = nullptr;
  // A formatted column converts from the number beneath its texts.
  fromShown_ = CodecOf(from_);
  if (fromShown_ == CodecOf(from_.type)) {
    fromShown_ = nullptr;
  } else {
    from_.format = nullptr;
  }
  to_ = CodecOf(target_.type);
  of_ = CodecOf(from_.type);
  if (targetShown_ == to_) targetShown_ = nullptr;
  // Two codes of one type read the same bytes with other parameters (a scale, a code page).
  const bool bytes =
      to_ && of_ &&
      (to_->Kind() == FieldKind::Bytes || of_->Kind() == FieldKind::Bytes ||
       (BaseType(target_.type) == BaseType(from_.type) && target_.type != from_.type));
  const bool text = !to_ || !of_ || (to_->Original() && of_->Original()) ||
                    to_->Kind() == FieldKind::String || of_->Kind() == FieldKind::String;
  // The order decides the overlaps: bytes win over text, so a Bytes field to a String one goes by
  // bytes, and text wins over decimal, so a decimal to a string goes through the text.
  if (bytes) {
    way_ = Way::Bytes;
    bytes_.resize(std::max(from_.length, target_.length));
    scratch_.resize(to_->DecodeRoom(target_.length));
  } else if (!text && (to_->Kind() == FieldKind::Decimal || of_->Kind() == FieldKind::Decimal)) {
    way_ = Way::Decimal;
  } else {
    way_ = text ? Way::Text : Way::Value;
  }
  if (targetShown_) {
    bytes_.resize(std::max<std::size_t>({bytes_.size(), 8, target_.length}));
    scratch_.resize(std::max(scratch_.size(), targetShown_->DecodeRoom(target_.length)));
  }
}

ConversionLoss FieldConversion::Convert(std::string& out, std::string_view source) {
  // The loss is settled here; the format step below changes how the value is shown and skips an
  // empty text or one the type does not accept.
  const ConversionLoss loss = ToType(out, source);
  // A formatted column holds its value's text in the format: the number's bytes, shown.
  if (targetShown_ && !out.empty() && to_->IsValue(out, target_.length)) {
    to_->Encode(out, target_.length, bytes_.data());
    out = targetShown_->Decode(bytes_.data(), target_.length, scratch_.data());
  }
  return loss;
}

ConversionLoss FieldConversion::ToType(std::string& out, std::string_view source) {
  // The source may point into this buffer until the chosen conversion returns, so it must outlive
  // the if block.
  char plain[kIntegerTextRoom];
  if (fromShown_) {
    if (const auto value = fromShown_->IntegerOf(source)) source = FormatInteger(*value, plain);
  }
  switch (way_) {
    case Way::Bytes:
      return ByBytes(out, source);
    case Way::Decimal:
      return ByDecimal(out, *to_, target_, source, *of_, from_);
    case Way::Value:
      return ByValue(out, *to_, target_, source, *of_, from_);
    case Way::Text:
      break;
  }
  ConversionLoss loss;
  loss.lost = !ConvertCellText(out, target_.type, source, from_.type);
  loss.cut = FitCellText(out, target_.type, target_.length, true);
  return loss;
}

ConversionLoss FieldConversion::ByBytes(std::string& out, std::string_view source) {
  // The buffer is reused between cells, so without the fill a shorter source would show the
  // previous cell's last bytes.
  ConversionLoss loss;
  // The old field's bytes, then zeros where the new field is longer.
  std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
  of_->Encode(source, from_.length, bytes_.data());
  const auto end = bytes_.begin() + target_.length;
  if (from_.length > target_.length) {
    // Dropping zero bytes costs nothing: 01 00 00 00 put into 2 bytes is not cut, 01 00 02 00 is.
    loss.cut =
        std::any_of(end, bytes_.begin() + from_.length, [](std::uint8_t b) { return b != 0; });
  }
  if (to_->KeepsBytesAfterText()) {
    const auto zero = std::find(bytes_.begin(), end, std::uint8_t{0});
    loss.lost = zero != end && std::any_of(zero, end, [](std::uint8_t b) { return b != 0; });
  }
  out = to_->Decode(bytes_.data(), target_.length, scratch_.data());
  if (to_->Kind() == FieldKind::String) loss.cut |= to_->Fit(out, target_.length, true);
  return loss;
}

ConversionLoss ConvertFieldText(std::string& out, FieldDesc target, std::string_view source,
                                FieldDesc from) {
  // Sets up a whole conversion for one cell; a loop over a column should hold one FieldConversion
  // instead.
  return FieldConversion(target, from).Convert(out, source);
}

}  // namespace recedit
