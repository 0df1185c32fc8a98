/*
 * Sorts record numbers rather than records, in two stages that share keys_ and texts_. AddKey runs
 * once per key field, most significant first, and turns each record's text into a comparable key;
 * Sort then orders the numbers by those keys and drops them. done_ counts the work of both stages
 * against the total_ fixed in the constructor. Record numbers are held in 32 bits, so the record
 * count has to fit them.
 */
#include "record_order.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace recedit {

namespace {

// Comparisons between two reports of progress.
constexpr std::uint64_t kComparisonsPerReport = std::uint64_t{1} << 20;
constexpr std::size_t kRecordsPerReport = std::size_t{1} << 16;

}  // namespace

// The arrays run parallel to the records: entry i belongs to record i. An array left empty means
// that no record needed it.
struct RecordOrder::Key {
  ValueOrder order;
  std::vector<std::uint64_t> numbers;   // numeric keys
  std::vector<KeyRank> ranks;           // numeric keys with a NaN or no number; else empty
  std::vector<std::string_view> texts;  // text keys, and numeric keys with no number somewhere

  [[nodiscard]] KeyRank RankOf(std::uint32_t i) const {
    return ranks.empty() ? KeyRank::Number : ranks[i];
  }

  // Ascending order of records i and j; the direction turns it, except that NaN and texts that
  // are no number stay last.
  [[nodiscard]] int Compare(std::uint32_t i, std::uint32_t j, bool descending) const {
    int c = 0;
    if (!order.Numeric()) {
      c = order.CompareTexts(texts[i], texts[j]);
    } else {
      const KeyRank a = RankOf(i);
      const KeyRank b = RankOf(j);
      // Returned before the direction is applied, which keeps the higher ranks last when
      // descending too. Two NaNs leave c at 0, so the next key decides.
      if (a != b) return a < b ? -1 : 1;
      if (a == KeyRank::Number) {
        c = numbers[i] < numbers[j] ? -1 : (numbers[j] < numbers[i] ? 1 : 0);
      } else if (a == KeyRank::NoNumber) {
        c = order.CompareTexts(texts[i], texts[j]);
      }
    }
    return descending ? -c : c;
  }
};

RecordOrder::RecordOrder(std::size_t records, std::size_t keyCount, SortDirection direction,
                         Progress progress)
    : records_(records),
      keyCount_(keyCount),
      direction_(direction),
      progress_(std::move(progress)) {
  const auto passes = static_cast<std::uint64_t>(std::bit_width(records));
  // bit_width stands in for the number of sorting passes: 1,000,000 records give 20, so with two
  // keys total_ is 1,000,000 * 22 + 1. The extra 1 keeps total_ - 1 from wrapping at zero records.
  total_ = records * (keyCount + passes) + 1;
  keys_.reserve(keyCount);
}

RecordOrder::~RecordOrder() = default;

void RecordOrder::Report(std::uint64_t units) {
  // The number of comparisons is only estimated, so done_ stops one short of total_; Sort makes
  // the final report itself.
  done_ = std::min(done_ + units, total_ - 1);
  ReportProgress(progress_, done_, total_);
}

void RecordOrder::AddKey(const ValueOrder& order,
                         const std::function<std::string_view(std::size_t)>& text) {
  Key& key = keys_.emplace_back(Key{order, {}, {}, {}});
  if (!order.Numeric()) {
    key.texts.resize(records_);
    for (std::size_t i = 0; i < records_; ++i) {
      if (i % kRecordsPerReport == 0) Report(i == 0 ? 0 : kRecordsPerReport);
      key.texts[i] = texts_.Keep(text(i));
    }
  } else {
    key.numbers.resize(records_);
    for (std::size_t i = 0; i < records_; ++i) {
      if (i % kRecordsPerReport == 0) Report(i == 0 ? 0 : kRecordsPerReport);
      const std::string_view cell = text(i);
      const CellNumber n = order.NumberOf(cell);
      key.numbers[i] = n.key;
      if (n.rank == KeyRank::Number && key.ranks.empty()) continue;
      // Made at the first cell that is no plain number; the records before it all were, so filling
      // with Number is right for them.
      if (key.ranks.empty()) key.ranks.assign(records_, KeyRank::Number);
      key.ranks[i] = n.rank;
      if (n.rank != KeyRank::NoNumber) continue;
      if (key.texts.empty()) key.texts.resize(records_);
      key.texts[i] = texts_.Keep(cell);
    }
  }
  // With 150,000 records the loop has reported 0, 65,536 and 65,536, and this adds the last
  // 18,928.
  Report(records_ % kRecordsPerReport);
}

bool RecordOrder::SimpleNumbers() const {
  return keys_.size() == 1 && keys_[0].order.Numeric() && keys_[0].ranks.empty();
}

std::vector<std::uint32_t> RecordOrder::Sort() {
  const bool descending = direction_ == SortDirection::Descending;
  std::uint64_t comparisons = 0;
  const auto count = [&] {
    if (++comparisons % kComparisonsPerReport == 0) Report(kComparisonsPerReport);
  };
  std::vector<std::uint32_t> sorted;
  if (SimpleNumbers()) {
    // One key of plain numbers: the key travels with its record number, so that comparisons
    // read memory in order; ties go by record number, which keeps the sort stable.
    struct Entry {
      std::uint64_t key;
      std::uint32_t record;
    };
    std::vector<Entry> entries(records_);
    std::vector<std::uint64_t>& numbers = keys_[0].numbers;
    for (std::size_t i = 0; i < records_; ++i) {
      // Inverting the bits reverses unsigned order, so one ascending comparison serves both
      // directions while ties still go by rising record number.
      entries[i] = {descending ? ~numbers[i] : numbers[i], static_cast<std::uint32_t>(i)};
    }
    // Swapping with a temporary frees the memory before the sort; clear would keep the capacity.
    std::vector<std::uint64_t>().swap(numbers);
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
      count();
      return a.key != b.key ? a.key < b.key : a.record < b.record;
    });
    sorted.resize(records_);
    for (std::size_t i = 0; i < records_; ++i) sorted[i] = entries[i].record;
  } else {
    sorted.resize(records_);
    std::iota(sorted.begin(), sorted.end(), std::uint32_t{0});
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
      count();
      for (const Key& key : keys_) {
        if (const int c = key.Compare(a, b, descending); c != 0) return c < 0;
      }
      return false;
    });
  }
  // The keys hold views into texts_, so they go first. A second Sort without new keys would return
  // the records in their original order.
  keys_.clear();
  texts_.Clear();
  ReportProgress(progress_, total_, total_);
  return sorted;
}

}  // namespace recedit
