/*
 * Serves the texts of a grid whose rows refer to a file's records, to rows the store owns, or to
 * nothing. A read goes through Decoded, which returns an own row directly and decodes a record
 * into a small cache kept per thread, as far as the read needs. A write first copies the row into
 * own_ and points the row sequence at the copy, so the file's records stay as they are. Touch
 * raises the generation with such changes, and cached rows of an older generation no longer match.
 * Reordering, undo and saving work on pieces of the sequence, so long runs can move without being
 * decoded.
 */
#include "cell_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace recedit {

namespace {

// Shared result for rows that show nothing, so that Decoded can return a reference without using
// up a cache entry.
const CellRow kEmptyRow;
// The most bytes a number's text can take (a header number, a decoded number field).
constexpr std::size_t kDecodeRoom = 32;
// Numbers start at 1 because ThreadCache uses 0 for a thread that has not read any store yet.
std::atomic<std::uint64_t> nextStoreId{1};
constexpr std::size_t kDefaultCacheRows = 16;
// A row leaving the cache frees its texts in the sanitizer build, so that a view used past its
// row's life is caught there; elsewhere its buffer is kept for the next row.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kCheckedRowLifetime = true;
#else
constexpr bool kCheckedRowLifetime = false;
#endif
std::atomic<std::size_t> cacheRows{kDefaultCacheRows};

}  // namespace

// The rows read last on one thread, each decoded as far as it was read, and that thread's room
// for reading records.
struct CellStore::Cache {
  // An entry serves a read only when both its row and its generation match. A fresh entry has
  // generation 0 and cannot match, since a store's generation starts at 1.
  struct Entry {
    int row = -1;
    std::uint64_t generation = 0;
    std::uint64_t lastUse = 0;  // the row read longest ago goes first
    bool whole = false;         // every column decoded
    bool header = false;        // the header cell decoded
    std::vector<bool> columns;  // which data columns are decoded
    bool unreadable = false;
    CellRow cells;
  };
  std::vector<Entry> entries = std::vector<Entry>(cacheRows.load(std::memory_order_relaxed));
  std::uint64_t uses = 0;
  // The room a row takes for every text its columns can give, as of roomGeneration.
  std::uint64_t roomGeneration = 0;
  std::size_t room = 0;
  RecordScratch scratch;
};

void SetRowCacheRowsForTests(std::size_t rows) {
  // At least one entry is needed, because Decoded starts its search for the oldest at entries[0].
  cacheRows.store(std::max<std::size_t>(rows, 1), std::memory_order_relaxed);
}

CellStore::CellStore() : id_(nextStoreId.fetch_add(1)) {}
CellStore::~CellStore() = default;

void CellStore::WriteWithoutPermit() {
  std::fputs("recedit: the cells were written without a change\n", stderr);
  std::abort();
}

// Each thread remembers the id and cache of the store it read last, so repeated reads of one store
// skip the lock; reading two stores in turn takes it at each switch. Ids are compared rather than
// addresses, since a new store may be placed where a destroyed one was.
CellStore::Cache& CellStore::ThreadCache() const {
  thread_local std::uint64_t lastStore = 0;
  thread_local Cache* lastCache = nullptr;
  if (lastStore == id_) return *lastCache;
  const std::thread::id me = std::this_thread::get_id();
  std::lock_guard lock(cachesMutex_);
  Cache* cache = nullptr;
  for (auto& [id, c] : caches_) {
    if (id == me) cache = c.get();
  }
  // The cache sits behind a unique_ptr, so the address kept in lastCache stays good when caches_
  // grows for another thread.
  if (!cache) cache = caches_.emplace_back(me, std::make_unique<Cache>()).second.get();
  lastStore = id_;
  lastCache = cache;
  return *cache;
}

// Returns 0, for no field, for the header column and for columns past the end of the map.
int CellStore::SourceColumn(int col) const {
  if (col < 1) return 0;
  if (static_cast<std::size_t>(col) < columnMap_.size()) return columnMap_[col].field;
  return 0;
}

bool CellStore::ShowsFieldAsStored(int col) const {
  // A nonzero SourceColumn already proves that col lies within the map, so the index after it
  // needs no check of its own.
  return SourceColumn(col) != 0 && !columnMap_[static_cast<std::size_t>(col)].values;
}

bool CellStore::ShowsFileFieldsFrom(int col) const {
  if (!source_) return false;
  // Starts at column 1 at the lowest, because the header column shows a number and nothing of the
  // file.
  for (std::size_t c = static_cast<std::size_t>(std::max(col, 1)); c < columnMap_.size(); ++c) {
    if (columnMap_[c].field != 0 || columnMap_[c].values) return true;
  }
  return false;
}

// Row 1 gives "0" and row 12 gives "11". Row 0 and rows past numberedRows_ leave out untouched, so
// their header cell reads empty.
void CellStore::DecodeHeader(int row, CellRow& out) const {
  if (row < 1 || row > numberedRows_) return;
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, row - 1);
  (void)ec;
  out.Set(0, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// Converted values come first; where they give no text for this record, the field itself is read.
// An empty view means the column shows nothing here, while nullopt means the record could not be
// read, and callers must keep the two apart.
std::optional<std::string_view> CellStore::RecordCell(int col, std::uint64_t record,
                                                      RecordScratch& scratch) const {
  if (col < 1 || static_cast<std::size_t>(col) >= columnMap_.size()) return std::string_view();
  const ColumnSource& shown = columnMap_[static_cast<std::size_t>(col)];
  if (shown.values) {
    if (const auto text = shown.values->Text(record, scratch)) return text;
  }
  if (shown.field < 1 || shown.field > source_->FieldCount()) return std::string_view();
  const std::uint8_t* bytes = source_->Record(record, scratch);
  if (!bytes) {
    // The exchange lets one thread alone call the handler, however many fail at once. SetSource
    // and RebaseSource clear the flag, so a new source can report its own first failure.
    if (!failureSeen_.exchange(true) && onReadFailure_) onReadFailure_();
    return std::nullopt;
  }
  return source_->Field(bytes, shown.field - 1, scratch);
}

bool CellStore::DecodeColumn(RowRef ref, int col, CellRow& out, RecordScratch& scratch) const {
  const auto stored = RecordCell(col, ref.index(), scratch);
  // An empty text is not written: the row was cleared or made new before decoding, so the cell
  // reads empty anyway.
  if (stored && !stored->empty()) out.Set(col, *stored);
  return stored.has_value();
}

// An own row is returned from own_ itself and never cached. An empty row within the numbered range
// still goes through the cache, because its header number has to be written somewhere. The result
// of a cached read holds only until its entry is filled with another row.
const CellRow& CellStore::Decoded(int row, int col) const {
  if (row < 0) return kEmptyRow;
  const RowRef ref = rows_.At(static_cast<std::uint64_t>(row));
  if (ref.kind() == RowRef::Kind::Own) return own_[ref.index()];
  if (ref.kind() == RowRef::Kind::Empty && (row == 0 || row > numberedRows_)) return kEmptyRow;
  Cache& cache = ThreadCache();
  const std::uint64_t generation = generation_.load(std::memory_order_relaxed);
  Cache::Entry* e = nullptr;
  Cache::Entry* oldest = &cache.entries[0];
  // One pass finds both a match and the entry to give up. Entries not used yet have lastUse 0, so
  // they are taken before a row read earlier is dropped.
  for (Cache::Entry& candidate : cache.entries) {
    if (candidate.row == row && candidate.generation == generation) e = &candidate;
    if (candidate.lastUse < oldest->lastUse) oldest = &candidate;
  }
  if (!e) {
    e = oldest;
    e->row = row;
    e->generation = generation;
    // The entry held another row or an older state, so everything known about its decoding is
    // forgotten, a read failure included.
    e->whole = e->header = e->unreadable = false;
    e->columns.assign(columnMap_.size(), false);
    // The room depends on the source and the column map, both the same within a generation, so it
    // is worked out once per generation and not for each row.
    if (cache.roomGeneration != generation) {
      cache.room = DecodedRowRoom();
      cache.roomGeneration = generation;
    }
    // Room for every text the record can give, so that decoding one more column never moves
    // the texts already handed out.
    if constexpr (kCheckedRowLifetime) {
      // The new room is taken before the old is freed, so that it cannot be the old one.
      CellRow fresh;
      fresh.Reserve(static_cast<int>(columnMap_.size()), cache.room);
      e->cells = std::move(fresh);
    } else {
      e->cells.Clear();
      e->cells.Reserve(static_cast<int>(columnMap_.size()), cache.room);
    }
  }
  e->lastUse = ++cache.uses;
  // Empty rows in the numbered range also reach this point; for them only the header is decoded
  // and the data columns stay empty.
  const bool fromFile = ref.kind() == RowRef::Kind::Source && source_;
  if (col < 0 && !e->whole) {
    if (!e->header) DecodeHeader(row, e->cells);
    // Columns decoded by earlier reads are skipped, and the first failed read ends the loop,
    // leaving the remaining columns empty.
    for (std::size_t c = 1; c < columnMap_.size() && fromFile && !e->unreadable; ++c) {
      if (!e->columns[c]) {
        e->unreadable = !DecodeColumn(ref, static_cast<int>(c), e->cells, cache.scratch);
      }
    }
    e->whole = e->header = true;
  } else if (col == 0 && !e->header) {
    DecodeHeader(row, e->cells);
    e->header = true;
  } else if (col > 0 && static_cast<std::size_t>(col) < e->columns.size() && !e->columns[col]) {
    // Once the record has failed, further columns are not tried and read empty for as long as the
    // entry keeps this row and generation.
    if (fromFile && !e->unreadable) {
      e->unreadable = !DecodeColumn(ref, col, e->cells, cache.scratch);
    }
    e->columns[col] = true;
  }
  return e->cells;
}

// An upper bound, summed from the header number and each column's largest text. A column with
// converted values counts its field as well, because RecordCell falls back to the field where a
// record has no value.
std::size_t CellStore::DecodedRowRoom() const {
  std::size_t room = kDecodeRoom;  // the header's number
  for (std::size_t c = 1; c < columnMap_.size(); ++c) {
    const ColumnSource& shown = columnMap_[c];
    if (shown.values) room += shown.values->TextRoom();
    if (source_ && shown.field >= 1 && shown.field <= source_->FieldCount()) {
      const FieldDesc& field = source_->Fields()[static_cast<std::size_t>(shown.field - 1)];
      room += CodecOrString(field).TextRoom(field.length);
    }
  }
  return room;
}

const CellRow& CellStore::Row(int row) const { return Decoded(row, -1); }

std::string_view CellStore::Get(int col, int row) const {
  return col < 0 ? std::string_view() : Decoded(row, col).Get(col);
}

std::string_view CellStore::Stored(int col, int row) const {
  return col < 0 ? std::string_view() : Decoded(row, col).Stored(col);
}

bool CellStore::IsOwn(int row) const {
  return row >= 0 && rows_.At(static_cast<std::uint64_t>(row)).kind() == RowRef::Kind::Own;
}

// The copy takes the header number along as plain text. From then on it no longer follows the
// row's position, which is why Change::NumberHeaders has to write the headers of own rows.
CellRow CellStore::MakeOwn(int row) const { return Decoded(row, -1); }

// Reuses the place freed last, or else appends. own_ is a deque, so appending leaves references to
// other own rows valid. The caller must put the returned reference into a row or a piece, or the
// place counts as unused.
RowRef CellStore::KeepOwn(CellRow content) {
  std::size_t at = own_.size();
  if (freeOwn_.empty()) {
    own_.push_back(std::move(content));
  } else {
    at = freeOwn_.back();
    freeOwn_.pop_back();
    own_[at] = std::move(content);
  }
  return RowRef::Make(RowRef::Kind::Own, at);
}

CellRow& CellStore::AddOwn(int row, CellRow content) {
  const RowRef ref = KeepOwn(std::move(content));
  rows_.Set(static_cast<std::uint64_t>(row), ref);
  return own_[ref.index()];
}

// The row must not be negative. Touch comes first, as the caller writes through the reference
// after this returns; reads see those writes because Decoded takes own rows from own_ and not from
// a cache.
CellRow& CellStore::Row(int row) {
  const RowRef ref = rows_.At(static_cast<std::uint64_t>(row));
  Touch();
  if (ref.kind() == RowRef::Kind::Own) return own_[ref.index()];
  return AddOwn(row, MakeOwn(row));
}

void CellStore::Set(int col, int row, std::string_view stored) {
  if (row < 0 || col < 0) return;
  // Writing what a file's row already shows leaves it a reference to its record, so no copy is
  // made.
  if (!IsOwn(row) && std::as_const(*this).Row(row).Stored(col) == stored) return;
  // An empty text past the last row would only make the sequence longer without showing anything.
  if (stored.empty() && row >= RowExtent()) return;
  if (!IsOwn(row)) {
    // stored may be a view into the row as decoded: it is kept before the row becomes own.
    const std::string kept(stored);
    Row(row).Set(col, kept);
    return;
  }
  Row(row).Set(col, stored);
}

// Takes the two parts as pieces and puts them back in swapped order. With first 2, middle 3 and
// last 6, the rows come out as 3, 4, 5, 2. An empty part on either side means there is nothing to
// turn.
void CellStore::RotateRows(int first, int middle, int last) {
  if (first < 0 || first >= middle || middle >= last) return;
  std::vector<RowPiece> turned =
      rows_.Slice(static_cast<std::uint64_t>(middle), static_cast<std::uint64_t>(last - middle));
  std::vector<RowPiece> front =
      rows_.Slice(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(middle - first));
  turned.insert(turned.end(), front.begin(), front.end());
  rows_.Splice(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last - first),
               std::move(turned));
  Touch();
}

void CellStore::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  // Moving 2 to 5 turns [2, 6) at 3, and moving 5 to 2 turns [2, 6) at 5.
  if (from < to) {
    RotateRows(from, from + 1, to + 1);
  } else {
    RotateRows(to, from, from + 1);
  }
}

// Rows of the file follow by turning the column map alone; own rows hold their texts by column, so
// each has its cells moved. With the map at fields 0, 1, 2, 3, moving column 1 to 3 gives 0, 2, 3,
// 1.
void CellStore::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  const auto needed = static_cast<std::size_t>(std::max(from, to)) + 1;
  // Columns added here have field 0 and no values, so moving one past the file's fields moves an
  // empty column in.
  if (columnMap_.size() < needed) columnMap_.resize(needed);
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
  // The rows are gathered first, because AddOwn changes the sequence that ForEachOwnRow walks.
  ForEachOwnRow(first, last, [&](int row) { rows.push_back(row); });
  for (const int row : rows) {
    (void)AddOwn(row, own_[rows_.At(static_cast<std::uint64_t>(row)).index()]);
  }
  Touch();
}

void CellStore::MarkOwnRows(std::vector<bool>& used) const {
  used.resize(std::max(used.size(), own_.size()));
  rows_.ForEach(RowRef::Kind::Own, 0, rows_.Size(),
                [&](std::uint64_t, RowRef ref) { used[ref.index()] = true; });
}

void CellStore::MarkOwnRows(const std::vector<RowPiece>& pieces, std::vector<bool>& used) {
  for (const RowPiece& piece : pieces) {
    // A piece without a list runs on from its first reference, so one of another kind is passed
    // over whole.
    if (!piece.list && piece.first.kind() != RowRef::Kind::Own) continue;
    for (std::uint64_t k = 0; k < piece.count; ++k) {
      const RowRef ref = piece.At(k);
      if (ref.kind() == RowRef::Kind::Own && ref.index() < used.size()) used[ref.index()] = true;
    }
  }
}

// Places past the end of used count as unmarked.
void CellStore::FreeOwnRowsExcept(const std::vector<bool>& used) {
  std::vector<bool> free(own_.size());
  for (const std::size_t at : freeOwn_) free[at] = true;
  for (std::size_t at = 0; at < own_.size(); ++at) {
    // Places already free are passed over. Listed twice in freeOwn_, a place would be handed to
    // two rows, and writing one would change the other.
    if (free[at] || (at < used.size() && used[at])) continue;
    own_[at] = CellRow();
    freeOwn_.push_back(at);
  }
}

std::size_t CellStore::OwnRowBytes(const std::vector<bool>* which) const {
  std::size_t bytes = 0;
  for (std::size_t at = 0; at < own_.size(); ++at) {
    if (!which || (at < which->size() && (*which)[at])) bytes += own_[at].AllocatedBytes();
  }
  return bytes;
}

// Moves the own rows into a new deque in the order the rows refer to them, then rebuilds the
// sequence with the new numbers. Whatever no row refers to stays behind in the old deque and goes
// with it.
void CellStore::DropUnusedOwnRows() {
  std::deque<CellRow> kept;
  const auto keep = [&](RowRef ref) {
    if (ref.kind() != RowRef::Kind::Own) return ref;
    kept.push_back(std::move(own_[ref.index()]));
    return RowRef::Make(RowRef::Kind::Own, kept.size() - 1);
  };
  std::vector<RowPiece> pieces = rows_.Slice(0, rows_.Size());
  for (RowPiece& piece : pieces) {
    if (piece.list) {
      auto list = std::make_shared<std::vector<RowRef>>();
      list->reserve(piece.count);
      for (std::uint64_t k = 0; k < piece.count; ++k) list->push_back(keep(piece.At(k)));
      piece = RowPiece{.first = {}, .count = piece.count, .list = std::move(list)};
    } else if (piece.first.kind() == RowRef::Kind::Own) {
      // The rows of a run are kept one after another, so their new numbers are consecutive too and
      // the run needs only a new first reference: a leading run of 5, 6, 7 becomes 0, 1, 2.
      const RowRef first = keep(piece.first);
      for (std::uint64_t k = 1; k < piece.count; ++k) (void)keep(piece.first.Plus(k));
      piece.first = first;
    }
  }
  own_ = std::move(kept);
  freeOwn_.clear();
  rows_ = RowSequence();
  rows_.Splice(0, 0, std::move(pieces));
  Touch();
}

std::optional<std::uint64_t> CellStore::SourceRecord(int row) const {
  const RowRef ref = rows_.At(static_cast<std::uint64_t>(std::max(row, 0)));
  if (row < 0 || ref.kind() != RowRef::Kind::Source) return std::nullopt;
  return ref.index();
}

// Stops at the first row that shows no record, so records may end up shorter than count.
void CellStore::SourceRecords(int row, int count, std::vector<std::uint64_t>& records) const {
  records.clear();
  for (const RowPiece& piece : Pieces(row, count)) {
    for (std::uint64_t k = 0; k < piece.count; ++k) {
      const RowRef ref = piece.At(k);
      if (ref.kind() != RowRef::Kind::Source) return;
      records.push_back(ref.index());
    }
  }
}

bool CellStore::ShowsSourceRows(int first, int last) const {
  if (!source_ || first >= last) return false;
  for (const RowPiece& piece : Pieces(first, last - first)) {
    if (!piece.list) {
      if (piece.first.kind() == RowRef::Kind::Source) return true;
      continue;
    }
    for (std::uint64_t k = 0; k < piece.count; ++k) {
      if (piece.At(k).kind() == RowRef::Kind::Source) return true;
    }
  }
  return false;
}

// Counts on across pieces while each reference follows the one before. A run from record 5 of 10
// rows followed by one from record 15 of 3 rows gives 13; if the second began at 16, the result
// would be 10.
int CellStore::SourceRun(int row, int count) const {
  int run = 0;
  RowRef next;
  for (const RowPiece& piece : Pieces(row, count)) {
    for (std::uint64_t k = 0; k < piece.count; ++k) {
      const RowRef ref = piece.At(k);
      if (ref.kind() != RowRef::Kind::Source || (run > 0 && ref != next)) return run;
      // A run of references in order goes whole.
      const std::uint64_t whole = piece.list ? 1 : piece.count - k;
      run += static_cast<int>(whole);
      next = ref.Plus(whole);
      k += whole - 1;
    }
  }
  return run;
}

// Row r was saved as record r - 1, since row 0 holds the column numbers and is not a record.
// Records that no row in the range shows keep kNotSaved.
std::vector<std::uint64_t> CellStore::SavedRecords(int rows) const {
  std::vector<std::uint64_t> savedAt(source_ ? source_->Count() : 0, kNotSaved);
  rows_.ForEach(RowRef::Kind::Source, 1, static_cast<std::uint64_t>(rows),
                [&](std::uint64_t row, RowRef ref) {
                  if (ref.index() < savedAt.size()) savedAt[ref.index()] = row - 1;
                });
  return savedAt;
}

// Maps the references one by one and joins neighbours again as it goes. With records 0, 1, 2 saved
// as 4, kNotSaved, 5, rows showing 0 and 2 become one run from record 4, while a row showing 1
// becomes an own row. Unsaved records are read through source_, which must therefore still be the
// old file.
std::vector<RowPiece> CellStore::RebasedPieces(const std::vector<RowPiece>& pieces,
                                               const std::vector<std::uint64_t>& savedAt,
                                               int firstRow) {
  std::vector<RowPiece> runs;
  std::uint64_t refs = 0;
  const auto append = [&](RowRef ref, std::uint64_t count) {
    refs += count;
    if (!runs.empty() && runs.back().first.kind() == ref.kind() &&
        runs.back().first.Plus(runs.back().count) == ref) {
      runs.back().count += count;
    } else {
      runs.push_back({.first = ref, .count = count});
    }
  };
  RecordScratch scratch;
  for (const RowPiece& piece : pieces) {
    if (!piece.list && piece.first.kind() != RowRef::Kind::Source) {
      append(piece.first, piece.count);
      continue;
    }
    for (std::uint64_t k = 0; k < piece.count; ++k) {
      const RowRef ref = piece.At(k);
      if (ref.kind() != RowRef::Kind::Source) {
        append(ref, 1);
      } else if (ref.index() < savedAt.size() && savedAt[ref.index()] != kNotSaved) {
        append(RowRef::Make(RowRef::Kind::Source, savedAt[ref.index()]), 1);
      } else {
        // Only a step or a row past the table keeps it: the saved file does not hold it.
        CellRow content;
        content.Reserve(static_cast<int>(columnMap_.size()), DecodedRowRoom());
        // refs counts the rows mapped so far, so firstRow + refs is the row this record stood in,
        // and the header gets the number it showed there.
        DecodeHeader(firstRow + static_cast<int>(refs), content);
        for (std::size_t c = 1; c < columnMap_.size(); ++c) {
          if (!DecodeColumn(ref, static_cast<int>(c), content, scratch)) break;
        }
        append(KeepOwn(std::move(content)), 1);
      }
    }
  }
  // An order without runs (a sort's) stays a list: a piece a row would take five times its room.
  if (runs.size() * sizeof(RowPiece) <= refs * sizeof(RowRef)) return runs;
  auto list = std::make_shared<std::vector<RowRef>>();
  list->reserve(refs);
  for (const RowPiece& run : runs) {
    for (std::uint64_t k = 0; k < run.count; ++k) list->push_back(run.At(k));
  }
  std::vector<RowPiece> listed;
  // The first reference is read before list is moved from, as the initializers run in the order
  // written. The list cannot be empty here: with no references the check above has already
  // returned.
  listed.push_back({.first = list->front(), .count = refs, .list = std::move(list)});
  return listed;
}

void CellStore::RebaseSource(std::shared_ptr<const StoredRecords> saved,
                             const std::vector<std::uint64_t>& savedAt) {
  // The pieces are mapped while source_ is still the old file; only then is the source replaced.
  // Touch at the end makes the rows cached from the old records stale.
  std::vector<RowPiece> pieces = RebasedPieces(rows_.Slice(0, rows_.Size()), savedAt, 0);
  rows_ = RowSequence();
  rows_.Splice(0, 0, std::move(pieces));
  source_ = std::move(saved);
  failureSeen_ = false;
  Touch();
}

// Own rows that drop out of the sequence keep their places in own_ until they are freed
// separately.
void CellStore::SetSource(std::shared_ptr<const StoredRecords> source) {
  source_ = std::move(source);
  failureSeen_ = false;
  const std::uint64_t records = source_ ? source_->Count() : 0;
  const int fields = source_ ? source_->FieldCount() : 0;
  // Three fields give a map of 0, 1, 2, 3: column 0 is the header and shows no field, and column c
  // shows field c, counted from 1.
  columnMap_.assign(static_cast<std::size_t>(fields) + 1, {});
  for (int c = 0; c <= fields; ++c) columnMap_[c].field = c;
  // Row 0 holds the column numbers; it stays the store's own.
  std::vector<RowPiece> pieces = rows_.Slice(0, 1);
  pieces.push_back({.first = RowRef::Make(RowRef::Kind::Source, 0), .count = records});
  rows_ = RowSequence();
  rows_.Splice(0, 0, std::move(pieces));
  Touch();
}

}  // namespace recedit
