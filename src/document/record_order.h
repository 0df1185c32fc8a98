#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "progress.h"
#include "text_arena.h"
#include "value_order.h"

namespace recedit {

// The order of records by one or more key fields, the first most significant. Each key's texts
// are read once into keys (numbers as 64-bit keys, texts as copies in one arena), then the record
// numbers are sorted; equal keys keep their order. NaN and texts that are no number come last in
// either direction. Besides the keys it costs about 12 bytes a record while it sorts.
class RecordOrder {
 public:
  // keyCount keys of records records are to come; progress hears of both the keys and the sort.
  RecordOrder(std::size_t records, std::size_t keyCount, SortDirection direction,
              Progress progress = {});
  RecordOrder(const RecordOrder&) = delete;
  RecordOrder& operator=(const RecordOrder&) = delete;
  ~RecordOrder();

  // text(i) is record i's text for this key; its view need only live until the next call.
  // Throws OperationCancelled.
  void AddKey(const ValueOrder& order, const std::function<std::string_view(std::size_t)>& text);
  // Record numbers in sorted order: entry i is the record that comes i-th. Throws
  // OperationCancelled.
  [[nodiscard]] std::vector<std::uint32_t> Sort();

 private:
  struct Key;
  void Report(std::uint64_t units);
  [[nodiscard]] bool SimpleNumbers() const;

  std::size_t records_;
  std::size_t keyCount_;
  SortDirection direction_;
  Progress progress_;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
  std::vector<Key> keys_;
  TextArena texts_;  // the texts the keys keep
};

}  // namespace recedit
