/*
 * Orders records by one field through 64-bit keys that compare as unsigned integers. The
 * constructor picks how the field is read, Of builds its key with the direction applied, and
 * CompareTies settles what the key could not hold. SortByFieldKey expects items whose keys are
 * already filled in: it radix sorts them, then reorders only the runs of equal keys. Decoding
 * writes to mutable scratch strings even in const methods, so one object must not decode on two
 * threads at once.
 */
#include "field_sort_key.h"

#include <algorithm>
#include <cstring>

#include "field_codec.h"

namespace recedit {

namespace {

// NaN, and a number field that decodes to no number, come after every number: no number's key
// reaches this one in either direction.
constexpr std::uint64_t kLast = ~std::uint64_t{0};

// The first 8 bytes, most significant first; bytes past size, or past a zero when zeroEnds,
// count as zeros.
std::uint64_t PrefixKey(const std::uint8_t* bytes, std::size_t size, bool zeroEnds) {
  // "AB" gives 0x4142000000000000, so a shorter text sorts before its longer continuations.
  std::uint64_t key = 0;
  bool ended = false;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::uint8_t byte = i < size && !ended ? bytes[i] : 0;
    ended = ended || (zeroEnds && byte == 0);
    key = (key << 8) | byte;
  }
  return key;
}

}  // namespace

FieldSortKey::FieldSortKey(const FieldDesc& field, SortDirection direction)
    : order_(&field),
      codec_(CodecOf(field)),
      length_(field.length),
      descending_(direction == SortDirection::Descending) {
  if (order_.Numeric()) {
    kind_ = order_.ReadsBytes() ? Kind::Number : Kind::DecodedNumber;
  } else if (codec_ && codec_->Kind() == FieldKind::Bytes) {
    kind_ = Kind::Bytes;
  } else if (!codec_ || codec_->KeepsBytesAfterText()) {
    kind_ = Kind::ZeroEnded;
  } else {
    kind_ = Kind::DecodedText;
  }
  // A decoded number can be no number: those come last, ordered by their texts.
  keyOrdersAll_ = kind_ == Kind::Number ||
                  (length_ <= 8 && kind_ != Kind::DecodedText && kind_ != Kind::DecodedNumber);
}

// The view may point into scratch and lasts only until that string is used again, which is why
// CompareTies decodes its two fields into separate ones.
std::string_view FieldSortKey::Decoded(const std::uint8_t* field, std::string& scratch) const {
  scratch.resize(codec_->TextRoom(length_));
  return codec_->Decode(field, length_, scratch.data());
}

std::uint64_t FieldSortKey::Of(const std::uint8_t* field) const {
  if (kind_ == Kind::Number || kind_ == Kind::DecodedNumber) {
    const CellNumber n = kind_ == Kind::Number ? order_.NumberOfBytes(field)
                                               : order_.NumberOf(Decoded(field, scratchA_));
    // Returned before the direction is applied; inverting it would put these fields first in a
    // descending sort.
    if (n.rank != KeyRank::Number) return kLast;
    return descending_ ? ~n.key : n.key;
  }
  std::uint64_t key = 0;
  if (kind_ == Kind::DecodedText) {
    const std::string_view text = Decoded(field, scratchA_);
    key = PrefixKey(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), false);
  } else {
    key = PrefixKey(field, length_, kind_ == Kind::ZeroEnded);
  }
  return descending_ ? ~key : key;
}

int FieldSortKey::CompareTies(const std::uint8_t* a, const std::uint8_t* b) const {
  if (keyOrdersAll_) return 0;
  int c = 0;
  if (kind_ == Kind::DecodedText || kind_ == Kind::DecodedNumber) {
    const std::string_view textA = Decoded(a, scratchA_);
    // No number's key equals kLast, so if a is a number, b with the same key is the same number.
    if (kind_ == Kind::DecodedNumber && order_.NumberOf(textA).rank == KeyRank::Number) return 0;
    c = order_.Compare(textA, Decoded(b, scratchB_));
  } else if (kind_ == Kind::Bytes) {
    // The length is above 8 here, since keyOrdersAll_ has already answered for shorter fields.
    c = std::memcmp(a + 8, b + 8, length_ - 8u);
  } else {
    // Equal keys: both strings end within the first 8 bytes, or neither does.
    if (std::memchr(a, 0, 8)) return 0;
    for (std::uint16_t i = 8; i < length_ && c == 0; ++i) {
      c = static_cast<int>(a[i]) - static_cast<int>(b[i]);
      // Checked after the subtraction: if only a ends here, c is already negative; if both end, c
      // stays 0 and the bytes after the zero are ignored.
      if (a[i] == 0) break;
    }
  }
  return descending_ ? -c : c;
}

void SortByFieldKey(std::vector<KeyedIndex>& items, const FieldSortKey& key,
                    const std::uint8_t* rows, std::size_t recordSize, std::size_t offset) {
  RadixSort(items);
  if (key.KeyOrdersAll()) return;
  const auto field = [&](const KeyedIndex& item) {
    return rows + item.index * recordSize + offset;
  };
  for (auto first = items.begin(); first != items.end();) {
    auto last = first + 1;
    while (last != items.end() && last->key == first->key) ++last;
    if (last - first > 1) {
      // Stable, so fields that also tie here keep the order the radix sort left. CompareTies has
      // already applied the direction.
      std::stable_sort(first, last, [&](const KeyedIndex& a, const KeyedIndex& b) {
        return key.CompareTies(field(a), field(b)) < 0;
      });
    }
    first = last;
  }
}

}  // namespace recedit
