#include "value_order.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "field_codec.h"
#include "float_field.h"

namespace recedit {

namespace {

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Hex digits compared as the bytes they write: a shorter text is padded with zeros.
int CompareHex(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (const int c = a.substr(0, common).compare(b.substr(0, common)); c != 0) return c;
  const std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  const bool restIsZero = rest.find_first_not_of('0') == std::string_view::npos;
  if (restIsZero) return 0;
  return a.size() > common ? 1 : -1;
}

}  // namespace

ValueOrder::ValueOrder(const FieldDesc* field) {
  if (!field) return;
  length_ = field->Length;
  const FieldCodec* type = CodecOf(field->Type);
  if (!type) return;
  bigEndian_ = type->BigEndian();
  switch (type->Kind()) {
    case FieldKind::Integer:
      kind_ = Kind::Integer;
      signed_ = type->IsSigned();
      break;
    case FieldKind::Float:
      kind_ = Kind::Float;
      break;
    case FieldKind::Bytes:
      kind_ = Kind::Hex;
      break;
    case FieldKind::Decimal:
      kind_ = Kind::Decimal;
      scale_ = ParamsOf(field->Type).scale;
      break;
    case FieldKind::String:
      break;
  }
}

CellNumber ValueOrder::NumberOf(std::string_view text) const {
  CellNumber n;
  if (kind_ == Kind::Integer) {
    const auto value = ParseInteger(text);
    if (!value) return n;
    if (value->negative && value->magnitude != 0 && (!signed_ || value->magnitude > kSignBit)) {
      return n;
    }
    if (!value->negative && signed_ && value->magnitude >= kSignBit) return n;
    return IntegerNumber(*value);
  }
  if (kind_ == Kind::Decimal) {
    // Digits beyond any field's are no value of one; so is a marked hex text.
    const auto reading = ReadDecimal(text, scale_, 38);
    if (!reading || reading->overflow) return n;
    n.rank = KeyRank::Number;
    const bool negative = reading->number.sign == DecimalSign::Negative;
    n.units = negative ? -static_cast<SignedDecimalUnits>(reading->number.units)
                       : static_cast<SignedDecimalUnits>(reading->number.units);
    // Values beyond 64 bits of units order among themselves by their texts' value only as far
    // as the key goes: fields of more than 18 digits rarely hold them.
    constexpr SignedDecimalUnits kLow = -static_cast<SignedDecimalUnits>(kSignBit);
    constexpr SignedDecimalUnits kHigh = static_cast<SignedDecimalUnits>(kSignBit) - 1;
    const SignedDecimalUnits clamped = n.units < kLow ? kLow : (n.units > kHigh ? kHigh : n.units);
    n.key = static_cast<std::uint64_t>(clamped) ^ kSignBit;
    return n;
  }
  const auto bits = ParseFloat(text, length_ == 4 ? 4 : 8);
  if (!bits) return n;
  return FloatNumber(*bits);
}

CellNumber ValueOrder::IntegerNumber(IntegerValue value) const {
  CellNumber n;
  n.rank = KeyRank::Number;
  n.integer = value;
  const std::uint64_t twos = value.negative ? 0 - value.magnitude : value.magnitude;
  n.key = signed_ ? twos ^ kSignBit : twos;
  return n;
}

CellNumber ValueOrder::FloatNumber(std::uint64_t bits) const {
  CellNumber n;
  n.real = length_ == 4
               ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
               : std::bit_cast<double>(bits);
  if (std::isnan(n.real)) {
    n.rank = KeyRank::NaN;
    return n;
  }
  n.rank = KeyRank::Number;
  const std::uint64_t u = std::bit_cast<std::uint64_t>(n.real == 0 ? 0.0 : n.real);
  n.key = (u & kSignBit) ? ~u : u | kSignBit;
  return n;
}

bool ValueOrder::ReadsBytes() const {
  return (kind_ == Kind::Integer && length_ >= 1 && length_ <= 8) ||
         (kind_ == Kind::Float && (length_ == 4 || length_ == 8));
}

CellNumber ValueOrder::NumberOfBytes(const std::uint8_t* field) const {
  if (kind_ == Kind::Integer)
    return IntegerNumber(LoadInteger(field, length_, signed_, bigEndian_));
  return FloatNumber(LoadInteger(field, length_, false, bigEndian_).magnitude);
}

int ValueOrder::CompareTexts(std::string_view a, std::string_view b) const {
  if (kind_ == Kind::Hex) return CompareHex(a, b);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int ValueOrder::Compare(std::string_view a, std::string_view b) const {
  if (!Numeric()) return CompareTexts(a, b);
  const CellNumber x = NumberOf(a);
  const CellNumber y = NumberOf(b);
  if (x.rank != y.rank) return Sign(x.rank, y.rank);
  switch (x.rank) {
    case KeyRank::Number:
      return Sign(x.key, y.key);
    case KeyRank::NaN:
      return 0;
    case KeyRank::NoNumber:
      break;
  }
  return CompareTexts(a, b);
}

int ValueOrder::SortCompare(std::string_view a, std::string_view b, SortDirection direction) const {
  if (Numeric()) {
    const KeyRank x = NumberOf(a).rank;
    const KeyRank y = NumberOf(b).rank;
    if (x != y) return Sign(x, y);
  }
  const int c = Compare(a, b);
  return direction == SortDirection::Descending ? -c : c;
}

}  // namespace recedit
