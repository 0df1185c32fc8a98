#include "field_sort_key.h"

#include <algorithm>
#include <cstring>

#include "field_codec.h"

namespace recedit {

namespace {

// NaN, and a number field that decodes to no number, come after every number: no number's key
// reaches this one in either direction.
constexpr std::uint64_t kLast = ~std::uint64_t{0};

}  // namespace

FieldSortKey::FieldSortKey(const FieldDesc& field, SortDirection direction)
    : order_(&field), length_(field.Length), descending_(direction == SortDirection::Descending) {
  const FieldCodec* codec = CodecOf(field.Type);
  if (order_.Numeric()) {
    kind_ = Kind::Number;
  } else {
    kind_ = codec && codec->Kind() == FieldKind::Bytes ? Kind::Bytes : Kind::ZeroEnded;
  }
  keyOrdersAll_ = kind_ == Kind::Number || length_ <= 8;
}

std::uint64_t FieldSortKey::Of(const std::uint8_t* field) const {
  if (kind_ == Kind::Number) {
    if (!order_.ReadsBytes()) return kLast;
    const CellNumber n = order_.NumberOfBytes(field);
    if (n.rank != KeyRank::Number) return kLast;
    return descending_ ? ~n.key : n.key;
  }
  // The first 8 bytes, most significant first; a string's bytes after its end count as zeros.
  std::uint64_t key = 0;
  bool ended = false;
  for (std::uint16_t i = 0; i < 8; ++i) {
    const std::uint8_t byte = i < length_ && !ended ? field[i] : 0;
    ended = ended || (kind_ == Kind::ZeroEnded && byte == 0);
    key = (key << 8) | byte;
  }
  return descending_ ? ~key : key;
}

int FieldSortKey::CompareTies(const std::uint8_t* a, const std::uint8_t* b) const {
  if (keyOrdersAll_) return 0;
  int c = 0;
  if (kind_ == Kind::Bytes) {
    c = std::memcmp(a + 8, b + 8, length_ - 8u);
  } else {
    // Equal keys: both strings end within the first 8 bytes, or neither does.
    if (std::memchr(a, 0, 8)) return 0;
    for (std::uint16_t i = 8; i < length_ && c == 0; ++i) {
      c = static_cast<int>(a[i]) - static_cast<int>(b[i]);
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
      std::stable_sort(first, last, [&](const KeyedIndex& a, const KeyedIndex& b) {
        return key.CompareTies(field(a), field(b)) < 0;
      });
    }
    first = last;
  }
}

}  // namespace recedit
