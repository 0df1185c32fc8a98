#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cell_row.h"
#include "converted_column.h"
#include "row_sequence.h"
#include "stored_records.h"

namespace recedit {

// The sanitizer build checks that a guarded store is written only under a WritePermit.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kCheckedWrites = true;
#else
inline constexpr bool kCheckedWrites = false;
#endif

// What a data column shows of the file's records: field (from 1; 0 for none), or values where
// a conversion gave some.
struct ColumnSource {
  int field = 0;
  std::shared_ptr<const ConvertedColumn> values{};
};

// Texts of a grid by (column, row), for any indices; unwritten cells read empty, and texts
// outside the grid's size survive every resize.
//
// Rows are a RowSequence over the records of an open file (decoded when read), rows of the
// store's own (the ones written) and empty rows. Data column c of a file's record shows field
// SourceColumn(c); the header column of a row that is not the store's own shows its number
// (from 0) when the row is at most NumberedRows(), and is empty otherwise.
class CellStore {
 public:
  // Allows writes of a guarded store while it lives: a document's changes, and its undo.
  class WritePermit {
   public:
    explicit WritePermit(CellStore& store) : store_(store) { ++store_.permits_; }
    WritePermit(const WritePermit&) = delete;
    WritePermit& operator=(const WritePermit&) = delete;
    ~WritePermit() { --store_.permits_; }

   private:
    CellStore& store_;
  };

  CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;
  ~CellStore();

  // The cell's text, and every byte it stores (CellRow). Valid until the store changes or
  // another row is read on this thread (the sanitizer build frees it then, so that a use past
  // that is caught); a caller that keeps texts across rows copies them.
  [[nodiscard]] std::string_view Get(int col, int row) const;
  [[nodiscard]] std::string_view Stored(int col, int row) const;
  // Replaces what the cell stores, whole.
  void Set(int col, int row, std::string_view stored);
  // The row for writing: it becomes one of the store's own first.
  [[nodiscard]] CellRow& Row(int row);
  // The row for reading, with the lifetime of Get's views.
  [[nodiscard]] const CellRow& Row(int row) const;
  [[nodiscard]] bool IsOwn(int row) const;
  // Rows [first, last) turn so that row middle comes first.
  void RotateRows(int first, int middle, int last);
  // Moves row from to row to; those between shift one place towards from.
  void MoveRow(int from, int to);
  // The texts of column from go to column to, in every row; those between shift towards from.
  void MoveColumn(int from, int to);
  // One past the last row that holds anything, a number included.
  [[nodiscard]] int RowExtent() const {
    return std::max(static_cast<int>(rows_.Size()), numberedRows_ + 1);
  }

  // The pieces of rows [first, first + count), and putting pieces in their place (for undo).
  [[nodiscard]] std::vector<RowPiece> Pieces(int first, int count) const;
  void SplicePieces(int first, int count, std::vector<RowPiece> pieces);
  // The references of rows [first, first + count), for reordering them.
  [[nodiscard]] std::vector<RowRef> Refs(int first, int count) const;
  // Calls visit(row) for each of the store's own rows in [first, last).
  void ForEachOwnRow(int first, int last, const std::function<void(int)>& visit) const;
  // The own rows in [first, last) that a copy must not share: each gets a copy of its own.
  void UnshareOwnRows(int first, int last);
  // Frees the own rows no row refers to. Only when no undo step keeps pieces (their own rows
  // are renumbered).
  void DropUnusedOwnRows();
  // Own rows by number (RowRef::index), for what keeps pieces elsewhere: marks in used the own
  // rows the table refers to (used grows to hold every number) or pieces refer to, and frees the
  // rows not marked, which nothing may refer to any more. Numbers of the rows kept stay.
  void MarkOwnRows(std::vector<bool>& used) const;
  static void MarkOwnRows(const std::vector<RowPiece>& pieces, std::vector<bool>& used);
  void FreeOwnRowsExcept(const std::vector<bool>& used);
  // The bytes own rows take, of those marked in which (all rows when null).
  [[nodiscard]] std::size_t OwnRowBytes(const std::vector<bool>* which = nullptr) const;

  // The open file's records; the store's rows become rows [1, 1 + records), its other rows
  // dropped. Column c shows field c - 1.
  void SetSource(std::shared_ptr<const StoredRecords> source);
  [[nodiscard]] const StoredRecords* Source() const { return source_.get(); }
  // Where the file's records went when the table's rows [1, rows) were saved as records
  // [0, rows - 1) of another file, the file's records as bytes: savedAt[record] is its record
  // there, or kNotSaved.
  static constexpr std::uint64_t kNotSaved = UINT64_MAX;
  [[nodiscard]] std::vector<std::uint64_t> SavedRecords(int rows) const;
  // The pieces of rows from firstRow on, each record of the file replaced by its saved record;
  // a record that was not saved becomes a row of the store's own, as its row showed it. Before
  // RebaseSource.
  [[nodiscard]] std::vector<RowPiece> RebasedPieces(const std::vector<RowPiece>& pieces,
                                                    const std::vector<std::uint64_t>& savedAt,
                                                    int firstRow);
  // Every row shows saved's records in place of the file's, as RebasedPieces maps them.
  void RebaseSource(std::shared_ptr<const StoredRecords> saved,
                    const std::vector<std::uint64_t>& savedAt);
  // Called, from the thread that read, the first time a record of the source cannot be read.
  void SetReadFailureHandler(std::function<void()> handler) { onReadFailure_ = std::move(handler); }
  // Which field column c of a file's record shows (from 1); 0 for none. The map is swapped whole
  // for undo.
  [[nodiscard]] int SourceColumn(int col) const;
  // Column c shows a field of the file's records as the file holds it, for every record.
  [[nodiscard]] bool ShowsFieldAsStored(int col) const;
  // Some column from col on shows something of the file's records.
  [[nodiscard]] bool ShowsFileFieldsFrom(int col) const;
  [[nodiscard]] std::vector<ColumnSource>& ColumnMap() {
    Touch();
    return columnMap_;
  }
  // The values column col shows for records in place of their field; null for none.
  [[nodiscard]] std::shared_ptr<const ConvertedColumn> ValuesOf(int col) const {
    return col > 0 && static_cast<std::size_t>(col) < columnMap_.size() ? columnMap_[col].values
                                                                        : nullptr;
  }
  // How many of the count rows from row on show the file's records one after another, unwritten,
  // the first being row's; by pieces, not rows.
  [[nodiscard]] int SourceRun(int row, int count) const;
  // Some row of [first, last) shows a record of the file; by pieces, not rows where it can.
  [[nodiscard]] bool ShowsSourceRows(int first, int last) const;
  // The record row shows, when it is a record of the file, unwritten.
  [[nodiscard]] std::optional<std::uint64_t> SourceRecord(int row) const;
  // The records that rows from row on show, up to count of them and up to the first row that
  // shows none, into records (replacing what it held); by pieces where they run in order.
  void SourceRecords(int row, int count, std::vector<std::uint64_t>& records) const;

  // Header numbers show on rows [1, numberedRows] that are not the store's own.
  void SetNumberedRows(int rows) {
    if (numberedRows_ != rows) Touch();
    numberedRows_ = rows;
  }
  [[nodiscard]] int NumberedRows() const { return numberedRows_; }

  // From now on every write needs a WritePermit (checked where kCheckedWrites holds).
  void GuardWrites() { guarded_ = true; }

 private:
  struct Cache;
  [[nodiscard]] Cache& ThreadCache() const;
  // What column col stores for the file's record (needs a source); nullopt when the record
  // could not be read. The view lives in scratch until it reads again.
  [[nodiscard]] std::optional<std::string_view> RecordCell(int col, std::uint64_t record,
                                                           RecordScratch& scratch) const;
  // The row as read on this thread, decoded at least in column col (every column for -1).
  [[nodiscard]] const CellRow& Decoded(int row, int col) const;
  void DecodeHeader(int row, CellRow& out) const;
  // The most bytes the texts of one row read from the source can take.
  [[nodiscard]] std::size_t DecodedRowRoom() const;
  // False when the record could not be read.
  bool DecodeColumn(RowRef ref, int col, CellRow& out, RecordScratch& scratch) const;
  [[nodiscard]] CellRow MakeOwn(int row) const;
  // Makes row refer to content as a row of the store's own, in a freed place where there is one.
  CellRow& AddOwn(int row, CellRow content);
  // Keeps content as a row of the store's own that no row shows yet.
  [[nodiscard]] RowRef KeepOwn(CellRow content);
  void Touch() {
    if (kCheckedWrites && guarded_ && permits_.load(std::memory_order_relaxed) == 0) {
      WriteWithoutPermit();
    }
    generation_.fetch_add(1, std::memory_order_relaxed);
  }
  [[noreturn]] static void WriteWithoutPermit();

  RowSequence rows_;
  std::deque<CellRow> own_;
  std::vector<std::size_t> freeOwn_;  // places in own_ that no row refers to
  std::shared_ptr<const StoredRecords> source_;
  std::vector<ColumnSource> columnMap_;
  std::function<void()> onReadFailure_;
  mutable std::atomic<bool> failureSeen_{false};
  int numberedRows_ = 0;
  std::atomic<std::uint64_t> generation_{1};
  bool guarded_ = false;
  std::atomic<int> permits_{0};
  const std::uint64_t id_;  // no two stores share one, so a thread can remember its cache by it
  mutable std::mutex cachesMutex_;
  mutable std::vector<std::pair<std::thread::id, std::unique_ptr<Cache>>> caches_;
};

// How many decoded rows each thread keeps per store (16 unless a test sets it). Tests set it
// low so that every read evicts the rows before it; caches made afterwards use it.
void SetRowCacheRowsForTests(std::size_t rows);

}  // namespace recedit
