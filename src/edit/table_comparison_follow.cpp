// How a comparison follows the steps of the table's history.
#include <algorithm>
#include <iterator>

#include "document_records.h"
#include "table_comparison.h"

namespace recedit {

// Keeps a finished comparison in step with the table's edits, undos and redos. Follow queues each
// step with its own copy of any row order; Update later replays the queue over the row partners
// and changed cells, then compares just the rows written. What cannot be followed this way, or
// upsets the pairing by key, ends in a full Run. Doing a step and undoing it give it the same
// depth (2 to 3 and back are both 3), by which FollowStep finds the records it released.
void TableComparison::Follow(std::span<const RowChange> changes, StepDirection direction,
                             int rows) {
  PendingStep step{direction, rows, 0, {}};
  if (direction == StepDirection::Undone) {
    step.depth = depth_;
    depth_ -= depth_ > 0 ? 1 : 0;
  } else {
    step.depth = ++depth_;
  }
  for (const RowChange& c : changes) {
    PendingChange kept{c, c.order ? *c.order : std::vector<std::uint32_t>{}};
    kept.change.order = nullptr;
    step.changes.push_back(std::move(kept));
  }
  pending_.push_back(std::move(step));
}

// map must permute first to last - 1 among themselves, and first must be at least 1, since row r
// has its partner in slot r - 1. Rows already noted as written move along, so they still name the
// same content.
void TableComparison::MoveRows(int first, int last, const std::function<int(int)>& map,
                               std::vector<int>& written) {
  if (partners_.size() < static_cast<std::size_t>(last - 1)) {
    partners_.resize(static_cast<std::size_t>(last - 1), kNoPartner);
  }
  std::vector<std::uint32_t> moved(partners_.begin() + (first - 1), partners_.begin() + (last - 1));
  for (int r = first; r < last; ++r) partners_[map(r) - 1] = moved[r - first];
  for (int& r : written) {
    if (r >= first && r < last) r = map(r);
  }
  const auto byRow = [](const ChangedCell& c, int row) { return c.row < row; };
  const auto begin = std::lower_bound(changed_.begin(), changed_.end(), first, byRow);
  const auto end = std::lower_bound(begin, changed_.end(), last, byRow);
  for (auto it = begin; it != end; ++it) it->row = map(it->row);
  // map keeps rows inside the range, so sorting this slice restores the row and column order of
  // the whole list.
  std::sort(begin, end, [](const ChangedCell& x, const ChangedCell& y) {
    return x.row != y.row ? x.row < y.row : x.col < y.col;
  });
}

// rows_ still holds the count of the last update, and each step starts from the count its
// predecessor left. The result is also true when only the row count changed, so that Update does
// not stop early.
bool TableComparison::FollowRows(int rows, std::vector<int>& written) {
  const std::vector<PendingStep> pending = std::move(pending_);
  pending_.clear();
  bool moved = false;
  int before = rows_;
  for (const PendingStep& step : pending) {
    moved = FollowStep(step, before, written) || moved;
    before = step.rows;
  }
  if (partners_.size() < static_cast<std::size_t>(rows)) {
    partners_.resize(static_cast<std::size_t>(rows), kNoPartner);
  }
  for (int r = rows_ + 1; r <= rows; ++r) written.push_back(r);
  return moved || rows != rows_;
}

bool TableComparison::FollowStep(const PendingStep& step, int before, std::vector<int>& written) {
  const auto beyond = static_cast<std::size_t>(before);
  const auto after = static_cast<std::size_t>(step.rows);
  // Rows beyond the table keep their records for an undo that brings them back. A step done now
  // that brings them in gives them new texts: their records are parked while it is followed, and
  // let go of after it (until it is undone).
  const bool done = step.direction == StepDirection::Done;
  // The flag takes a bit of the partner number, so it serves only while record numbers stay below
  // it.
  const bool park = done && otherRecords_ < kParked;
  if (done && !park) partners_.resize(std::min(partners_.size(), beyond));
  // Restored before the moves below: the slots were noted after the step's own moves, which is the
  // arrangement an undo starts from.
  if (step.direction == StepDirection::Undone) {
    if (const auto it = released_.find(step.depth); it != released_.end()) {
      for (const auto& [slot, partner] : it->second) {
        if (partners_.size() <= slot) partners_.resize(slot + 1, kNoPartner);
        partners_[slot] = partner;
      }
    }
  }
  for (std::size_t i = beyond; park && i < partners_.size(); ++i) {
    if (partners_[i] != kNoPartner) partners_[i] |= kParked;
  }

  bool moved = false;
  for (const PendingChange& p : step.changes) {
    const RowChange& c = p.change;
    if (c.kind == RowChange::Kind::Written) {
      for (int r = std::max(c.first, 1); r < c.last; ++r) written.push_back(r);
    } else if (c.kind == RowChange::Kind::Turned) {
      // With first 2, middle 4 and last 7, ahead is 2 and behind is 3: rows 4 to 6 become 2 to 4,
      // and rows 2 and 3 become 5 and 6.
      const int ahead = c.middle - c.first;
      const int behind = c.last - c.middle;
      MoveRows(
          c.first, c.last, [&](int r) { return r >= c.middle ? r - ahead : r + behind; }, written);
      moved = true;
    } else if (c.kind == RowChange::Kind::Reordered) {
      // to holds the new row for each old offset. With first 5 and order 2, 0, 1, row 7 goes to 5,
      // row 5 to 6 and row 6 to 7; the inverse sends 5 to 7, 6 to 5 and 7 to 6.
      std::vector<int> to(p.order.size());
      for (std::size_t i = 0; i < p.order.size(); ++i) {
        if (c.inverse) {
          to[i] = c.first + static_cast<int>(p.order[i]);
        } else {
          to[p.order[i]] = c.first + static_cast<int>(i);
        }
      }
      MoveRows(
          c.first, c.last, [&](int r) { return to[static_cast<std::size_t>(r - c.first)]; },
          written);
      moved = true;
    }
  }

  if (done) {
    // Parked records are in the table now only when rows moved or it grew.
    Released released;
    // Growing from 5 to 7 rows without moves releases slots 5 and 6, while later slots merely lose
    // the flag. After a move, a parked slot may lie anywhere, so the scan starts at 0.
    for (std::size_t i = moved ? 0 : std::min(beyond, after); park && i < partners_.size(); ++i) {
      std::uint32_t& partner = partners_[i];
      if (partner == kNoPartner || (partner & kParked) == 0) continue;
      partner &= ~kParked;
      if (i < after) {
        released.emplace_back(i, partner);
        partner = kNoPartner;
      }
    }
    // Entries at this depth or deeper belong to steps this one replaces; if they stayed, undoing
    // this step could bring back the wrong records.
    released_.erase(released_.lower_bound(step.depth), released_.end());
    if (!released.empty()) released_[step.depth] = std::move(released);
  } else if (step.direction == StepDirection::Redone) {
    // Cleared after the moves, to match the slots as noted. The entry stays, so that the step can
    // be undone again.
    if (const auto it = released_.find(step.depth); it != released_.end()) {
      for (const auto& [slot, partner] : it->second) {
        if (slot < partners_.size()) partners_[slot] = kNoPartner;
      }
    }
  }
  return moved;
}

void TableComparison::Update(const Document& document, const HeaderItems& format) {
  if (pending_.empty()) return;
  const int rows = document.RowCount() - 1;
  // Row 0 has no partner slot, so a move that takes it in cannot be followed. A written range may
  // start there, as FollowStep skips to row 1.
  const bool anew = std::any_of(pending_.begin(), pending_.end(), [](const PendingStep& step) {
    return std::any_of(step.changes.begin(), step.changes.end(), [](const PendingChange& p) {
      return p.change.kind == RowChange::Kind::Reshaped ||
             (p.change.kind != RowChange::Kind::Written && p.change.first < 1);
    });
  });
  if (anew) {
    Run(document, format);
    return;
  }
  std::vector<int> written;
  const bool moved = FollowRows(rows, written);
  // ReplaceChangedRows searches this list, so it must be sorted. Rows past the end, written by one
  // step and cut off by a later one, have nothing to compare.
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  written.erase(std::lower_bound(written.begin(), written.end(), rows + 1), written.end());
  if (written.empty() && !moved) return;

  // Compare the rows written with their records.
  DocumentRecords records(document);
  RecordFileReader other(path_, format, document.Fields(), layoutHeader_);
  const RecordLayout& layout = records.Layout();
  Check(other, layout);
  RecordPairComparer comparer(layout);
  std::vector<std::uint8_t> here(static_cast<std::size_t>(layout.recordSize));
  std::vector<std::uint8_t> there(here.size());
  std::vector<ChangedCell> fresh;
  std::vector<int> unpaired;
  bool keyChanged = false;
  for (const int row : written) {
    const std::uint32_t partner = partners_[static_cast<std::size_t>(row - 1)];
    if (partner == kNoPartner) {
      unpaired.push_back(row);
      continue;
    }
    records.EncodeRow(row, here.data());
    other.ReadRecords(partner, 1, there.data());
    comparer.Compare(here.data(), there.data(), 0, 0, [&](const RecordDifference& d) {
      // An empty keyField equals no field, so without a key this stays false.
      keyChanged = keyChanged || d.field == matching_.keyField;
      fresh.push_back({row, static_cast<int>(d.field) + 1, std::string(d.textB)});
    });
  }
  if (keyChanged) {
    Run(document, format);
    return;
  }
  ReplaceChangedRows(written, rows, std::move(fresh));
  rows_ = rows;
  CountDifferingRows();
  if (moved) CountUnpaired(other, layout, rows);
  if (matching_.keyField) {
    // Records released by rows that left may pair with any row paired with none.
    if (moved) {
      unpaired.clear();
      for (int r = 1; r <= rows; ++r) {
        if (partners_[static_cast<std::size_t>(r - 1)] == kNoPartner) unpaired.push_back(r);
      }
    }
    // An unpaired row whose key matches a record found only in the other file could form a new
    // pair, which takes a full comparison.
    if (KeyOnlyThere(document, unpaired)) Run(document, format);
  }
}

// rows must be sorted for the search, and fresh ordered by row and column for the merge. Old cells
// of the given rows go even when fresh has none for them, so a cell that became equal leaves the
// list.
void TableComparison::ReplaceChangedRows(const std::vector<int>& rows, int last,
                                         std::vector<ChangedCell> fresh) {
  std::vector<ChangedCell> changed;
  changed.reserve(changed_.size() + fresh.size());
  for (ChangedCell& c : changed_) {
    if (c.row <= last && !std::binary_search(rows.begin(), rows.end(), c.row)) {
      changed.push_back(std::move(c));
    }
  }
  const auto middle = changed.insert(changed.end(), std::make_move_iterator(fresh.begin()),
                                     std::make_move_iterator(fresh.end()));
  std::inplace_merge(changed.begin(), middle, changed.end(),
                     [](const ChangedCell& x, const ChangedCell& y) {
                       return x.row != y.row ? x.row < y.row : x.col < y.col;
                     });
  changed_ = std::move(changed);
}

bool TableComparison::KeyOnlyThere(const Document& document, const std::vector<int>& rows) const {
  if (rows.empty() || onlyThere_.empty()) return false;
  const std::size_t key = *matching_.keyField;
  std::vector<std::string_view> keys;
  // These are views into onlyThere_, which must not change during the search.
  for (const auto& texts : onlyThere_) keys.push_back(texts[key]);
  std::sort(keys.begin(), keys.end());
  DocumentRecords records(document);
  const RecordLayout::Field& field = records.Layout().fields[key];
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records.Layout().recordSize));
  std::vector<char> scratch(field.ScratchSize());
  // Texts as the records hold them: a cell may show a number otherwise.
  return std::any_of(rows.begin(), rows.end(), [&](int row) {
    records.EncodeRow(row, bytes.data());
    const std::string_view text = field.Decode(bytes.data() + field.offset, scratch.data());
    return std::binary_search(keys.begin(), keys.end(), text);
  });
}

}  // namespace recedit
