/*
 * Counts values in a linear-probing hash table whose slots hold indexes into entries_, offset by
 * one so that 0 means empty. Add looks a value up, then counts it or inserts it; once a limit is
 * passed, Reduce thins the entries and rebuilds the slots, and counts become lower bounds.
 */
#include "value_counts.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace recedit {

namespace {

// Must be a power of two, since slot positions are taken with a mask of size minus one; doubling
// keeps it so.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

ValueCounts::ValueCounts() : slots_(kFirstSlots) {
  // Reserved, not touched: the entries never move while they grow to the limit.
  entries_.reserve(kExactDistinctLimit);
}

void ValueCounts::Add(std::string_view value, std::uint64_t hash, std::uint64_t record) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
    Entry& e = entries_[slots_[i] - 1];
    if (e.hash == hash && e.text == value) {
      ++e.count;
      return;
    }
  }
  if (!estimated_ &&
      (entries_.size() >= kExactDistinctLimit || textBytes_ + value.size() > kExactDistinctBytes)) {
    estimated_ = true;
    Reduce();
  } else if (estimated_ && entries_.size() >= 2 * kFrequentCounters) {
    Reduce();
  }
  Insert(value, hash, record);
}

void ValueCounts::Insert(std::string_view value, std::uint64_t hash, std::uint64_t record) {
  entries_.push_back({hash, 1, record, texts_.Keep(value)});
  textBytes_ += value.size();
  // At least half the slots stay empty, which is what ends the probe loops. Rehash places the new
  // entry too, so Place is needed just in the other branch.
  if (2 * entries_.size() > slots_.size()) {
    Rehash(2 * slots_.size());
  } else {
    Place(static_cast<std::uint32_t>(entries_.size() - 1));
  }
}

void ValueCounts::Place(std::uint32_t entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = entries_[entry].hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = entry + 1;
}

void ValueCounts::Rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  for (std::uint32_t e = 0; e < entries_.size(); ++e) Place(e);
}

void ValueCounts::Reduce() {
  if (entries_.size() > kFrequentCounters) {
    std::vector<std::uint64_t> counts(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) counts[i] = entries_[i].count;
    const auto nth = counts.begin() + kFrequentCounters;
    std::nth_element(counts.begin(), nth, counts.end(), std::greater<>());
    // With 2 counters and counts 5, 3, 2, 2 the cut would be the third, 2, leaving 3 and 1; ties
    // with the cut go as well, so at most kFrequentCounters remain.
    const std::uint64_t cut = *nth;
    undercount_ += cut;
    std::erase_if(entries_, [&](Entry& e) {
      if (e.count <= cut) return true;
      e.count -= cut;
      return false;
    });
  }
  TextArena kept;
  textBytes_ = 0;
  for (Entry& e : entries_) {
    e.text = kept.Keep(e.text);
    textBytes_ += e.text.size();
  }
  // The old arena goes just now, after every kept text has been copied out of it; the new views
  // stay valid because moving the arena moves its block pointers, not the blocks.
  texts_ = std::move(kept);
  entries_.shrink_to_fit();
  entries_.reserve(2 * kFrequentCounters);
  Rehash(std::max(kFirstSlots, std::bit_ceil(4 * kFrequentCounters)));
}

std::vector<FrequentValue> ValueCounts::Top(std::size_t n) const {
  std::vector<const Entry*> order;
  order.reserve(entries_.size());
  for (const Entry& e : entries_) order.push_back(&e);
  const auto more = [](const Entry* a, const Entry* b) {
    return a->count != b->count ? a->count > b->count : a->first < b->first;
  };
  n = std::min(n, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                    more);
  std::vector<FrequentValue> top;
  for (std::size_t i = 0; i < n; ++i) {
    top.push_back({std::string(order[i]->text), order[i]->count, order[i]->first});
  }
  return top;
}

}  // namespace recedit
