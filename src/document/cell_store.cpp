#include "cell_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace recedit {

namespace {

const CellRow kEmptyRow;

}  // namespace

// The rows read last on one thread, decoded, and that thread's room for reading records.
struct CellStore::Cache {
  static constexpr std::size_t kRows = 16;
  struct Entry {
    int row = -1;
    std::uint64_t generation = 0;
    CellRow cells;
  };
  std::array<Entry, kRows> entries;
  std::size_t next = 0;
  RecordScratch scratch;
};

CellStore::CellStore() = default;
CellStore::~CellStore() = default;

CellStore::Cache& CellStore::ThreadCache() const {
  const std::thread::id me = std::this_thread::get_id();
  std::lock_guard lock(cachesMutex_);
  for (auto& [id, cache] : caches_) {
    if (id == me) return *cache;
  }
  caches_.emplace_back(me, std::make_unique<Cache>());
  return *caches_.back().second;
}

int CellStore::SourceColumn(int col) const {
  if (col < 1) return 0;
  if (static_cast<std::size_t>(col) < columnMap_.size()) return columnMap_[col];
  return 0;
}

bool CellStore::ShowsFileFieldsFrom(int col) const {
  if (!source_) return false;
  for (std::size_t c = static_cast<std::size_t>(std::max(col, 1)); c < columnMap_.size(); ++c) {
    if (columnMap_[c] != 0) return true;
  }
  return false;
}

void CellStore::DecodeRow(int row, RowRef ref, CellRow& out, RecordScratch& scratch) const {
  out = CellRow();
  if (row >= 1 && row <= numberedRows_) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, row - 1);
    (void)ec;
    out.Set(0, std::string_view(buf, static_cast<std::size_t>(end - buf)));
  }
  if (ref.kind() != RowRef::Kind::Source || !source_) return;
  if (!source_->Decode(ref.index(), scratch) && !failureSeen_.exchange(true) && onReadFailure_) {
    onReadFailure_();
  }
  const auto fields = static_cast<int>(scratch.texts.size());
  int last = 0;
  std::size_t bytes = 0;
  for (std::size_t c = 1; c < columnMap_.size(); ++c) {
    const int field = columnMap_[c];
    if (field < 1 || field > fields || scratch.texts[field - 1].empty()) continue;
    last = static_cast<int>(c);
    bytes += scratch.texts[field - 1].size();
  }
  if (last == 0) return;
  out.Reserve(last + 1, bytes + 16);
  for (int c = 1; c <= last; ++c) {
    const int field = columnMap_[c];
    if (field >= 1 && field <= fields) out.Set(c, scratch.texts[field - 1]);
  }
}

const CellRow& CellStore::Row(int row) const {
  if (row < 0) return kEmptyRow;
  const RowRef ref = rows_.At(static_cast<std::uint64_t>(row));
  if (ref.kind() == RowRef::Kind::Own) return own_[ref.index()];
  if (ref.kind() == RowRef::Kind::Empty && (row == 0 || row > numberedRows_)) return kEmptyRow;
  Cache& cache = ThreadCache();
  const std::uint64_t generation = generation_.load(std::memory_order_relaxed);
  for (Cache::Entry& e : cache.entries) {
    if (e.row == row && e.generation == generation) return e.cells;
  }
  Cache::Entry& e = cache.entries[cache.next];
  cache.next = (cache.next + 1) % Cache::kRows;
  e.row = row;
  e.generation = generation;
  DecodeRow(row, ref, e.cells, cache.scratch);
  return e.cells;
}

std::string_view CellStore::Get(int col, int row) const { return Row(row).Get(col); }

std::string_view CellStore::Stored(int col, int row) const { return Row(row).Stored(col); }

bool CellStore::IsOwn(int row) const {
  return row >= 0 && rows_.At(static_cast<std::uint64_t>(row)).kind() == RowRef::Kind::Own;
}

CellRow CellStore::MakeOwn(int row) const {
  CellRow cells;
  DecodeRow(row, rows_.At(static_cast<std::uint64_t>(row)), cells, ThreadCache().scratch);
  return cells;
}

CellRow& CellStore::Row(int row) {
  const RowRef ref = rows_.At(static_cast<std::uint64_t>(row));
  Touch();
  if (ref.kind() == RowRef::Kind::Own) return own_[ref.index()];
  own_.push_back(MakeOwn(row));
  rows_.Set(static_cast<std::uint64_t>(row), RowRef::Make(RowRef::Kind::Own, own_.size() - 1));
  return own_.back();
}

void CellStore::Set(int col, int row, std::string_view stored) {
  if (row < 0 || col < 0) return;
  if (!IsOwn(row) && std::as_const(*this).Row(row).Stored(col) == stored) return;
  if (stored.empty() && row >= RowExtent()) return;
  if (!IsOwn(row)) {
    // stored may be a view into the row as decoded: it is kept before the row becomes own.
    const std::string kept(stored);
    Row(row).Set(col, kept);
    return;
  }
  Row(row).Set(col, stored);
}

void CellStore::RotateRows(int first, int middle, int last) {
  if (first < 0 || first >= middle || middle >= last) return;
  std::vector<RowPiece> turned = rows_.Slice(static_cast<std::uint64_t>(middle),
                                             static_cast<std::uint64_t>(last - middle));
  std::vector<RowPiece> front = rows_.Slice(static_cast<std::uint64_t>(first),
                                            static_cast<std::uint64_t>(middle - first));
  turned.insert(turned.end(), front.begin(), front.end());
  rows_.Splice(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last - first),
               std::move(turned));
  Touch();
}

void CellStore::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  if (from < to) {
    RotateRows(from, from + 1, to + 1);
  } else {
    RotateRows(to, from, from + 1);
  }
}

void CellStore::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  const auto needed = static_cast<std::size_t>(std::max(from, to)) + 1;
  if (columnMap_.size() < needed) columnMap_.resize(needed, 0);
  const auto first = columnMap_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
  ForEachOwnRow(0, RowExtent(), [&](int row) { own_[rows_.At(row).index()].MoveColumn(from, to); });
  Touch();
}

std::vector<RowPiece> CellStore::Pieces(int first, int count) const {
  return rows_.Slice(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count));
}

void CellStore::SplicePieces(int first, int count, std::vector<RowPiece> pieces) {
  rows_.Splice(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count),
               std::move(pieces));
  Touch();
}

std::vector<RowRef> CellStore::Refs(int first, int count) const {
  std::vector<RowRef> refs;
  refs.reserve(static_cast<std::size_t>(count));
  for (const RowPiece& piece : Pieces(first, count)) {
    for (std::uint64_t k = 0; k < piece.count; ++k) refs.push_back(piece.At(k));
  }
  return refs;
}

void CellStore::ForEachOwnRow(int first, int last, const std::function<void(int)>& visit) const {
  rows_.ForEach(RowRef::Kind::Own, static_cast<std::uint64_t>(std::max(first, 0)),
                static_cast<std::uint64_t>(std::max(last, 0)),
                [&](std::uint64_t row, RowRef) { visit(static_cast<int>(row)); });
}

void CellStore::UnshareOwnRows(int first, int last) {
  std::vector<int> rows;
  ForEachOwnRow(first, last, [&](int row) { rows.push_back(row); });
  for (const int row : rows) {
    own_.push_back(own_[rows_.At(static_cast<std::uint64_t>(row)).index()]);
    rows_.Set(static_cast<std::uint64_t>(row), RowRef::Make(RowRef::Kind::Own, own_.size() - 1));
  }
  Touch();
}

std::optional<std::uint64_t> CellStore::SourceRecord(int row) const {
  const RowRef ref = rows_.At(static_cast<std::uint64_t>(std::max(row, 0)));
  if (row < 0 || ref.kind() != RowRef::Kind::Source) return std::nullopt;
  return ref.index();
}

void CellStore::SetSource(std::shared_ptr<const StoredRecords> source) {
  source_ = std::move(source);
  failureSeen_ = false;
  const std::uint64_t records = source_ ? source_->Count() : 0;
  const int fields = source_ ? source_->FieldCount() : 0;
  columnMap_.resize(static_cast<std::size_t>(fields) + 1);
  for (int c = 0; c <= fields; ++c) columnMap_[c] = c;
  // Row 0 holds the column numbers; it stays the store's own.
  std::vector<RowPiece> pieces = rows_.Slice(0, 1);
  pieces.push_back({.first = RowRef::Make(RowRef::Kind::Source, 0), .count = records});
  rows_ = RowSequence();
  rows_.Splice(0, 0, std::move(pieces));
  Touch();
}

}  // namespace recedit
