/*
 * Compares two cell texts of one column in the way its field's codec prescribes. The constructor
 * asks the codec once and keeps the answers; a comparison then either turns both texts into ranked
 * numbers or compares the texts themselves. Sorting uses the same comparison with a direction on
 * top.
 */
#include "value_order.h"

#include <algorithm>

#include "field_codec.h"

namespace recedit {

namespace {

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Hex digits compared as the bytes they write: a shorter text is padded with zeros.
int CompareHex(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (const int c = a.substr(0, common).compare(b.substr(0, common)); c != 0) return c;
  // Only the longer text has a rest, and it is set against zeros: "0A" equals "0A00" but comes
  // before "0A01".
  const std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  const bool restIsZero = rest.find_first_not_of('0') == std::string_view::npos;
  if (restIsZero) return 0;
  return a.size() > common ? 1 : -1;
}

}  // namespace

ValueOrder::ValueOrder(const FieldDesc* field) {
  if (!field) return;
  length_ = field->length;
  codec_ = CodecOf(*field);
  // Without a codec numeric_ stays false, which keeps the comparisons away from NumberOf and its
  // unchecked codec_.
  if (!codec_) return;
  numeric_ = codec_->OrdersByNumber();
  real_ = numeric_ && codec_->RealNumbers();
  padded_ = codec_->TextsPadWithZeros();
  scale_ = codec_->DecimalScale();
  const auto binary = codec_->BinaryForm();
  const bool loads = binary && (binary->isFloat ? length_ == 4 || length_ == 8
                                                : length_ >= 1 && length_ <= 8);
  // Stays empty for other fields; NumberOfBytes dereferences it unchecked, so callers ask
  // ReadsBytes first.
  if (numeric_ && loads) binary_ = binary;
}

CellNumber ValueOrder::NumberOf(std::string_view text) const {
  return codec_->NumberOf(text, length_);
}

CellNumber ValueOrder::NumberOfBytes(const std::uint8_t* field) const {
  return BinaryCellNumber(field, length_, *binary_);
}

int ValueOrder::CompareTexts(std::string_view a, std::string_view b) const {
  if (padded_) return CompareHex(a, b);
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
  // Ranks are settled before the direction applies: descending turns 2, 5, NaN into 5, 2, NaN.
  if (Numeric()) {
    const KeyRank x = NumberOf(a).rank;
    const KeyRank y = NumberOf(b).rank;
    if (x != y) return Sign(x, y);
  }
  const int c = Compare(a, b);
  return direction == SortDirection::Descending ? -c : c;
}

}  // namespace recedit
