#include "record_compare.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "bit_range.h"
#include "exception.h"
#include "field_codec.h"

namespace recedit {
namespace {

constexpr std::uint64_t kRecordsPerReport = 65536;

// A record that only a (OnlyA) or only b (OnlyB) holds.
RecordDifference Only(DifferenceKind kind, std::uint64_t record) {
  RecordDifference d;
  d.kind = kind;
  (kind == DifferenceKind::OnlyA ? d.recordA : d.recordB) = record;
  return d;
}

// A source read record by record.
class RecordCursor {
 public:
  RecordCursor(RecordSource& source, std::uint64_t recordSize)
      : source_(source), recordSize_(recordSize) {}
  // The next record, or null after the last.
  const std::uint8_t* Next() {
    if (pos_ == block_.size()) {
      block_ = source_.NextBlock();
      pos_ = 0;
      if (block_.empty()) return nullptr;
    }
    const std::uint8_t* record = block_.data() + pos_;
    pos_ += recordSize_;
    return record;
  }

 private:
  RecordSource& source_;
  std::uint64_t recordSize_;
  std::span<const std::uint8_t> block_;
  std::size_t pos_ = 0;
};

void CompareByPosition(const StoredRecords& storedA, const StoredRecords& storedB,
                       const RecordLayout& layout, const DifferenceSink& sink,
                       const Progress& progress, const PairSink& pairs) {
  RecordSource a(storedA);
  RecordSource b(storedB);
  RecordPairComparer comparer(layout);
  RecordCursor cursorA(a, layout.recordSize);
  RecordCursor cursorB(b, layout.recordSize);
  const std::uint64_t total = std::max(a.Records(), b.Records());
  for (std::uint64_t r = 0;; ++r) {
    if (r % kRecordsPerReport == 0) ReportProgress(progress, r, total);
    const std::uint8_t* recordA = cursorA.Next();
    const std::uint8_t* recordB = cursorB.Next();
    if (recordA && recordB) {
      if (pairs) pairs(r, r);
      comparer.Compare(recordA, recordB, r, r, sink);
    } else if (recordA) {
      sink(Only(DifferenceKind::OnlyA, r));
    } else if (recordB) {
      sink(Only(DifferenceKind::OnlyB, r));
    } else {
      break;
    }
  }
  ReportProgress(progress, total, total);
}

constexpr std::uint32_t kUnmatched = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kPrefixBytes = 8;

// One record's key, sorted: the key's first bytes as a number, its record and its partner's.
struct KeyEntry {
  std::uint64_t prefix;
  std::uint32_t record;
  std::uint32_t match;
};
static_assert(sizeof(KeyEntry) == 16);

// How a key's bytes become its entry's prefix. Numbers of up to 8 bytes become a number that
// sorts as their values do, so that a file kept in key order is found so; any other key gives
// its first 8 bytes in their order. Either way equal prefixes are equal bytes.
class KeyPrefix {
 public:
  explicit KeyPrefix(const RecordLayout::Field& key) : length_(key.length) {
    const auto number = key.codec->BinaryForm();
    if (number && length_ > 0 && length_ <= kPrefixBytes) {
      byValue_ = true;
      bigEndian_ = number->bigEndian;
      float_ = number->isFloat;
      signed_ = number->isSigned;
    }
  }

  [[nodiscard]] std::uint64_t Of(const std::uint8_t* key) const {
    std::uint64_t prefix = 0;
    if (!byValue_) {
      for (std::size_t i = 0; i < kPrefixBytes; ++i) {
        prefix = (prefix << 8) | (i < length_ ? key[i] : 0u);
      }
      return prefix;
    }
    for (std::size_t i = 0; i < length_; ++i) {
      prefix = (prefix << 8) | key[bigEndian_ ? i : length_ - 1 - i];
    }
    const unsigned bits = 8 * static_cast<unsigned>(length_);
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    const std::uint64_t all = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    if (float_) {
      // Negative numbers in reverse, below the positive ones.
      prefix = (prefix & sign) ? ~prefix & all : prefix | sign;
    } else if (signed_) {
      prefix ^= sign;
    }
    return prefix << (64 - bits);
  }

 private:
  std::size_t length_;
  bool byValue_ = false;
  bool bigEndian_ = false;
  bool float_ = false;
  bool signed_ = false;
};

// The keys of one file: entries and, for keys longer than 8 bytes, the rest of each key.
class KeyedRecords {
 public:
  KeyedRecords(const RecordLayout::Field& key, std::uint64_t records) : key_(key), prefix_(key) {
    if (records >= kUnmatched) {
      throw Exception("Records are matched by key in files of fewer than " +
                      std::to_string(kUnmatched) + " records.");
    }
    entries_.reserve(static_cast<std::size_t>(records));
    if (RestBytes() > 0) rest_.reserve(static_cast<std::size_t>(records) * RestBytes());
    normalized_.resize(key.length);
    // Equal texts of a string are equal bytes up to its end.
    text_ = key.codec->ZeroEndsText();
    bits_ = dynamic_cast<const BitRangeCodec*>(key.codec);
  }

  void Add(const std::uint8_t* record) {
    const std::uint8_t* key = record + key_.offset;
    std::uint8_t* out = normalized_.data();
    std::memcpy(out, key, key_.length);
    if (text_) {
      if (auto* zero = static_cast<std::uint8_t*>(std::memchr(out, 0, key_.length))) {
        std::fill(zero, out + key_.length, std::uint8_t{0});
      }
    }
    // A bit range's key is its value: the unit's other bits are another column's.
    if (bits_) StoreInteger({false, bits_->ValueOf(key)}, key_.length, true, out);
    entries_.push_back({prefix_.Of(out), static_cast<std::uint32_t>(entries_.size()), kUnmatched});
    rest_.insert(rest_.end(), out + std::min<std::size_t>(kPrefixBytes, key_.length),
                 out + key_.length);
  }

  // Orders by key, records of one key in their order. Files kept in key order, as many are,
  // are found so in one pass and left as they are.
  void SortByKey() {
    const auto before = [this](const KeyEntry& x, const KeyEntry& y) {
      const int order = KeyOrder(*this, x, *this, y);
      return order != 0 ? order < 0 : x.record < y.record;
    };
    if (!std::is_sorted(entries_.begin(), entries_.end(), before)) {
      std::sort(entries_.begin(), entries_.end(), before);
    }
  }

  // Pairs the records of equal keys, in order; both must be sorted by key.
  static void Pair(KeyedRecords& a, KeyedRecords& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.entries_.size() && j < b.entries_.size()) {
      const int order = KeyOrder(a, a.entries_[i], b, b.entries_[j]);
      if (order < 0) {
        ++i;
      } else if (order > 0) {
        ++j;
      } else {
        a.entries_[i].match = b.entries_[j].record;
        b.entries_[j].match = a.entries_[i].record;
        ++i;
        ++j;
      }
    }
  }

  // The records that no record of the other file matches, ascending; the entries are dropped.
  [[nodiscard]] std::vector<std::uint32_t> TakeUnmatched() {
    std::vector<std::uint32_t> records;
    for (const KeyEntry& e : entries_) {
      if (e.match == kUnmatched) records.push_back(e.record);
    }
    Drop();
    std::sort(records.begin(), records.end());
    return records;
  }

  // Every record's partner (kUnmatched for none), in record order; the entries are dropped.
  // Each partner is stored straight in its place: following the entries' cycles back into
  // record order would wait for one cache miss after another.
  [[nodiscard]] std::vector<std::uint32_t> TakeMatches() {
    std::vector<std::uint32_t> matches(entries_.size());
    for (const KeyEntry& e : entries_) matches[e.record] = e.match;
    Drop();
    return matches;
  }

 private:
  // Gives the memory back (clearing would keep it).
  void Drop() {
    entries_ = std::vector<KeyEntry>();
    rest_ = std::vector<std::uint8_t>();
  }
  [[nodiscard]] std::size_t RestBytes() const {
    return key_.length > kPrefixBytes ? key_.length - kPrefixBytes : 0;
  }
  static int KeyOrder(const KeyedRecords& a, const KeyEntry& x, const KeyedRecords& b,
                      const KeyEntry& y) {
    if (x.prefix != y.prefix) return x.prefix < y.prefix ? -1 : 1;
    const std::size_t n = a.RestBytes();
    if (n == 0) return 0;
    return std::memcmp(a.rest_.data() + x.record * n, b.rest_.data() + y.record * n, n);
  }

  RecordLayout::Field key_;
  KeyPrefix prefix_;
  bool text_ = false;
  const BitRangeCodec* bits_ = nullptr;
  std::vector<KeyEntry> entries_;
  std::vector<std::uint8_t> rest_;
  std::vector<std::uint8_t> normalized_;
};

// Reads records of a file where they lie: a run read in order grows the window read at once, a
// jump starts again from a few records.
class RecordWindow {
 public:
  explicit RecordWindow(const StoredRecords& records)
      : records_(records),
        recordSize_(records.RecordSize()),
        smallest_(std::max<std::uint64_t>(1, kSmallBytes / recordSize_)),
        largest_(std::max<std::uint64_t>(1, kLargeBytes / recordSize_)),
        buffer_(static_cast<std::size_t>(largest_ * recordSize_)) {}

  const std::uint8_t* At(std::uint64_t record) {
    if (record < first_ || record >= first_ + count_) {
      size_ = record == first_ + count_ ? std::clamp(size_ * 2, smallest_, largest_) : smallest_;
      count_ = std::min(size_, records_.Count() - record);
      if (!records_.Copy(record, count_, buffer_.data())) throw Exception(records_.Failure());
      first_ = record;
    }
    return buffer_.data() + (record - first_) * recordSize_;
  }

 private:
  static constexpr std::uint64_t kSmallBytes = 4096;
  static constexpr std::uint64_t kLargeBytes = 1u << 20;
  const StoredRecords& records_;
  std::uint64_t recordSize_;
  std::uint64_t smallest_;
  std::uint64_t largest_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t first_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t size_ = 0;
};

// Reads every record's key, reporting progress from done on.
void ReadKeys(RecordSource& source, std::uint64_t recordSize, KeyedRecords& keys,
              std::uint64_t& done, std::uint64_t total, const Progress& progress) {
  RecordCursor cursor(source, recordSize);
  while (const std::uint8_t* record = cursor.Next()) {
    if (++done % kRecordsPerReport == 0) ReportProgress(progress, done, total);
    keys.Add(record);
  }
}

void CompareByKey(const StoredRecords& storedA, const StoredRecords& storedB,
                  const RecordLayout& layout, std::size_t keyField, const DifferenceSink& sink,
                  const Progress& progress, const PairSink& pairs) {
  RecordSource a(storedA);
  RecordSource b(storedB);
  const RecordLayout::Field& key = layout.fields.at(keyField);
  const std::uint64_t total = 2 * a.Records() + b.Records();
  std::uint64_t done = 0;
  std::vector<std::uint32_t> matchesA;
  std::vector<std::uint32_t> onlyB;
  {
    KeyedRecords keysA(key, a.Records());
    KeyedRecords keysB(key, b.Records());
    ReadKeys(a, layout.recordSize, keysA, done, total, progress);
    ReadKeys(b, layout.recordSize, keysB, done, total, progress);
    keysA.SortByKey();
    keysB.SortByKey();
    KeyedRecords::Pair(keysA, keysB);
    onlyB = keysB.TakeUnmatched();
    matchesA = keysA.TakeMatches();
  }

  a.Rewind();
  RecordPairComparer comparer(layout);
  RecordWindow recordsB(storedB);
  RecordCursor cursorA(a, layout.recordSize);
  for (std::uint64_t r = 0; r < matchesA.size(); ++r) {
    if (++done % kRecordsPerReport == 0) ReportProgress(progress, done, total);
    const std::uint8_t* recordA = cursorA.Next();
    if (!recordA) throw Exception("The records changed while they were compared.");
    const std::uint32_t match = matchesA[r];
    if (match == kUnmatched) {
      sink(Only(DifferenceKind::OnlyA, r));
    } else {
      if (pairs) pairs(r, match);
      comparer.Compare(recordA, recordsB.At(match), r, match, sink);
    }
  }
  for (const std::uint32_t record : onlyB) sink(Only(DifferenceKind::OnlyB, record));
  ReportProgress(progress, total, total);
}

std::string FieldTypeText(FieldType type) {
  const std::string name = TypeName(type);
  return name.empty() ? "type " + std::to_string(TypeCode(type)) : name;
}

}  // namespace

RecordPairComparer::RecordPairComparer(const RecordLayout& layout) : layout_(layout) {
  std::size_t room = kDecodeScratch;
  for (const auto& f : layout.fields) room = std::max(room, f.ScratchSize());
  scratchA_.resize(room);
  scratchB_.resize(room);
}

void RecordPairComparer::Compare(const std::uint8_t* a, const std::uint8_t* b,
                                 std::uint64_t recordA, std::uint64_t recordB,
                                 const DifferenceSink& sink) {
  if (std::memcmp(a, b, layout_.recordSize) == 0) return;
  for (std::size_t j = 0; j < layout_.fields.size(); ++j) {
    const RecordLayout::Field& f = layout_.fields[j];
    if (std::memcmp(a + f.offset, b + f.offset, f.length) == 0) continue;
    const std::string_view textA = f.Decode(a + f.offset, scratchA_.data());
    const std::string_view textB = f.Decode(b + f.offset, scratchB_.data());
    // Only a string's bytes after its end can differ under equal texts.
    if (textA == textB) continue;
    sink({DifferenceKind::Changed, recordA, recordB, j, textA, textB});
  }
}

std::string LayoutDifference(const RecordLayout& a, const RecordLayout& b) {
  if (a.fields.size() != b.fields.size()) {
    return "the field counts differ: " + std::to_string(a.fields.size()) + " and " +
           std::to_string(b.fields.size());
  }
  for (std::size_t j = 0; j < a.fields.size(); ++j) {
    const RecordLayout::Field& fa = a.fields[j];
    const RecordLayout::Field& fb = b.fields[j];
    const std::string field = "field " + std::to_string(j + 1) + ": ";
    if (fa.type != fb.type) {
      return field + "the types differ: " + FieldTypeText(fa.type) + " and " +
             FieldTypeText(fb.type);
    }
    if (fa.length != fb.length) {
      return field + "the lengths differ: " + std::to_string(fa.length) + " and " +
             std::to_string(fb.length) + " bytes";
    }
  }
  return {};
}

void CompareRecords(const StoredRecords& a, const StoredRecords& b, const RecordLayout& layout,
                    const RecordMatching& matching, const DifferenceSink& sink,
                    const Progress& progress, const PairSink& pairs) {
  if (matching.keyField) {
    CompareByKey(a, b, layout, *matching.keyField, sink, progress, pairs);
  } else {
    CompareByPosition(a, b, layout, sink, progress, pairs);
  }
}

}  // namespace recedit
