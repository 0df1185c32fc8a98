#pragma once

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "undo_record.h"

namespace recedit {

// A record of items of rows first, first + 1, ...: the record of the row just after the run
// joins it, so that rows written one after another make one record.
template <typename Item, typename Self>
class RowRunRecord : public UndoRecord {
 public:
  RowRunRecord(int first, Item item) : first_(first) { items_.push_back(std::move(item)); }

  bool Merge(UndoRecord& next) override {
    auto* run = dynamic_cast<Self*>(&next);
    if (!run || run->first_ != first_ + static_cast<int>(items_.size())) return false;
    std::move(run->items_.begin(), run->items_.end(), std::back_inserter(items_));
    run->items_.clear();
    return true;
  }

 protected:
  int first_;
  std::vector<Item> items_;
};

// Rows of the document's own as they were.
class RowsRecord final : public RowRunRecord<CellRow, RowsRecord> {
 public:
  using RowRunRecord::RowRunRecord;
  void Apply(DocumentContent& content, bool forward) override;
  void ReportRows(bool forward, std::vector<RowChange>& changes) const override;
  [[nodiscard]] std::size_t Bytes() const override;
};

// Header cells of own rows as they were.
class HeaderCellsRecord final : public RowRunRecord<std::string, HeaderCellsRecord> {
 public:
  using RowRunRecord::RowRunRecord;
  void Apply(DocumentContent& content, bool forward) override;
  [[nodiscard]] std::size_t Bytes() const override;
};

// The pieces rows [first, first + count) were made of, which putting back restores.
class PiecesRecord final : public UndoRecord {
 public:
  PiecesRecord(int first, int count, std::vector<RowPiece> pieces)
      : first_(first), count_(count), pieces_(std::move(pieces)) {}

  // Putting the pieces in place removed removed rows at first: the rest moved up and the last
  // removed rows kept theirs (the default: the rows were written anew).
  void SetRemoved(int removed) {
    meaning_ = Meaning::Removed;
    removed_ = removed;
  }
  // Putting the pieces in place put the rows in this order (Change::PermuteRows).
  void SetReordered(std::vector<std::uint32_t> order) {
    meaning_ = Meaning::Reordered;
    order_ = std::move(order);
  }

  void Apply(DocumentContent& content, bool forward) override;
  void ReportRows(bool forward, std::vector<RowChange>& changes) const override;
  [[nodiscard]] std::size_t Bytes() const override;
  [[nodiscard]] bool KeepsOwnRows() const override;
  void MarkOwnRows(std::vector<bool>& used) const override;
  void RebaseFileRecords(CellStore& cells, const std::vector<std::uint64_t>& savedAt) override;

 private:
  enum class Meaning : std::uint8_t { Written, Removed, Reordered };
  int first_;
  int count_;  // the rows the pieces stand for in the document
  std::vector<RowPiece> pieces_;
  Meaning meaning_ = Meaning::Written;
  int removed_ = 0;
  std::vector<std::uint32_t> order_;
};

}  // namespace recedit
