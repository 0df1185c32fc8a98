/*
 * Compares a table with another record file and keeps the differences in table coordinates, row
 * and column 0 being headers. Run pairs the records and fills the lists of changed cells and of
 * records only the other file has, along with each row's partner. The lookups search the changed
 * cells by halving, so that list has to stay ordered by row, then column. The two functions at the
 * end use those results to write the other file's texts into the document, each as one step.
 */
#include "table_comparison.h"

#include <algorithm>
#include <memory>

#include "document_records.h"
#include "exception.h"
#include "file_records.h"
#include "record_file_reader.h"

namespace recedit {
namespace {

std::string ProblemList(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) text += "\r\n- " + p;
  return text;
}

// The texts of record (from 0) of the file, field by field, as the table's layout shows them
// (the file's own field table knows no display formats).
std::vector<std::string> RecordTexts(RecordFileReader& file, const RecordLayout& layout,
                                     std::uint64_t record) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.recordSize));
  file.ReadRecords(record, 1, bytes.data());
  std::vector<std::string> texts;
  for (const RecordLayout::Field& f : layout.fields) {
    // Each text becomes a string of its own before scratch, which Decode may write into, goes out
    // of scope.
    std::vector<char> scratch(f.ScratchSize());
    texts.emplace_back(f.Decode(bytes.data() + f.offset, scratch.data()));
  }
  return texts;
}

}  // namespace

TableComparison::TableComparison(std::string path, RecordMatching matching,
                                 std::uint64_t layoutHeader)
    : path_(std::move(path)), matching_(matching), layoutHeader_(layoutHeader) {}

// Readability is tested first, as the layout comparison relies on the header. The key field counts
// from 0 and the message from 1: key field 4 in a layout of 4 fields is refused as column 5.
void TableComparison::Check(const RecordFileReader& other, const RecordLayout& layout) const {
  const RecordHeader& header = other.Header();
  if (!header.readable) {
    throw Exception("The records of this file cannot be read:" + ProblemList(header.problems) +
                    "\r\n" + path_);
  }
  if (const std::string d = LayoutDifference(layout, header.layout); !d.empty()) {
    throw Exception("The table and the file cannot be compared: " + d + ".\r\n" + path_);
  }
  if (matching_.keyField && *matching_.keyField >= layout.fields.size()) {
    throw Exception("There is no column " + std::to_string(*matching_.keyField + 1) +
                    " to match the records by.");
  }
}

// Results gather in locals and reach the members only after the last file read, so an exception on
// the way leaves the previous comparison whole.
void TableComparison::Run(const Document& document, const HeaderItems& format,
                          const Progress& progress) {
  DocumentRecords records(document);
  const auto file =
      std::make_shared<RecordFileReader>(path_, format, document.Fields(), layoutHeader_);
  RecordFileReader& other = *file;
  const RecordLayout& layout = records.Layout();
  Check(other, layout);
  const auto otherRecords = RecordsOfFile(file, document.Fields());

  const int rows = document.RowCount() - 1;
  std::vector<std::uint32_t> partners(static_cast<std::size_t>(rows), kNoPartner);
  std::vector<ChangedCell> changed;
  std::vector<std::uint64_t> onlyThereRecords;
  std::size_t onlyHere = 0;
  // Differences are stored as they arrive, without sorting, so they have to come by ascending
  // record and field. Record 0, field 2 becomes the cell at row 1, column 3.
  CompareRecords(
      records, *otherRecords, layout, matching_,
      [&](const RecordDifference& d) {
        const int row = static_cast<int>(d.recordA) + 1;
        switch (d.kind) {
          case DifferenceKind::Changed:
            changed.push_back({row, static_cast<int>(d.field) + 1, std::string(d.textB)});
            break;
          case DifferenceKind::OnlyA:
            // Counting is enough here: the row itself is recognised later by its partner still
            // being kNoPartner.
            ++onlyHere;
            break;
          case DifferenceKind::OnlyB:
            onlyThereRecords.push_back(d.recordB);
            break;
        }
      },
      progress,
      [&](std::uint64_t a, std::uint64_t b) {
        partners[static_cast<std::size_t>(a)] = static_cast<std::uint32_t>(b);
      });
  // Runs parallel to onlyThereRecords, entry for entry; CountUnpaired looks texts up by that
  // shared index.
  std::vector<std::vector<std::string>> onlyThere;
  onlyThere.reserve(onlyThereRecords.size());
  for (const std::uint64_t record : onlyThereRecords) {
    onlyThere.push_back(RecordTexts(other, layout, record));
  }
  otherRecords_ = other.WholeRecords();
  rows_ = rows;
  partners_ = std::move(partners);
  changed_ = std::move(changed);
  onlyThereRecords_ = std::move(onlyThereRecords);
  onlyThere_ = std::move(onlyThere);
  onlyHere_ = onlyHere;
  pending_.clear();
  released_.clear();  // the pairs are made anew
  CountDifferingRows();
}

// Rebuilds both unpaired sides from partners_ alone. Only the first rows entries count, so a
// record paired with a row beyond the table turns up as only there. Each partner has to be below
// otherRecords_.
void TableComparison::CountUnpaired(RecordFileReader& other, const RecordLayout& layout, int rows) {
  std::vector<bool> paired(static_cast<std::size_t>(otherRecords_));
  onlyHere_ = 0;
  for (int r = 0; r < rows; ++r) {
    const std::uint32_t partner = partners_[static_cast<std::size_t>(r)];
    if (partner == kNoPartner) {
      ++onlyHere_;
    } else {
      paired[partner] = true;
    }
  }
  std::vector<std::uint64_t> records;
  std::vector<std::vector<std::string>> texts;
  // Walks the old ascending list alongside the record numbers, so texts already decoded are moved
  // over and only newly unpaired records are read. With 2 and 5 known and 2, 3 and 5 now unpaired,
  // only 3 is read.
  std::size_t known = 0;
  for (std::uint64_t record = 0; record < otherRecords_; ++record) {
    if (paired[static_cast<std::size_t>(record)]) continue;
    while (known < onlyThereRecords_.size() && onlyThereRecords_[known] < record) ++known;
    records.push_back(record);
    texts.push_back(known < onlyThereRecords_.size() && onlyThereRecords_[known] == record
                        ? std::move(onlyThere_[known])
                        : RecordTexts(other, layout, record));
  }
  onlyThereRecords_ = std::move(records);
  onlyThere_ = std::move(texts);
}

// Counts rows, not cells, by looking for a change of row between neighbours: cells on rows 2, 2
// and 5 give 2.
void TableComparison::CountDifferingRows() {
  differingRows_ = 0;
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    if (i == 0 || changed_[i].row != changed_[i - 1].row) ++differingRows_;
  }
}

// The pointer leads into changed_ and holds only until that list is next altered.
const std::string* TableComparison::OtherText(int col, int row) const {
  const auto it = std::lower_bound(changed_.begin(), changed_.end(), GridCell{col, row},
                                   [](const ChangedCell& c, const GridCell& g) {
                                     return c.row != g.row ? c.row < g.row : c.col < g.col;
                                   });
  return it != changed_.end() && it->row == row && it->col == col ? &it->other : nullptr;
}

// The row is checked against rows_ as well as the partner list, since that list can also hold
// entries for rows beyond the table.
bool TableComparison::OnlyHere(int row) const {
  return row >= 1 && row <= rows_ && static_cast<std::size_t>(row) <= partners_.size() &&
         partners_[static_cast<std::size_t>(row - 1)] == kNoPartner;
}

std::optional<FoundCell> TableComparison::NextChanged(GridCell from,
                                                      SearchDirection direction) const {
  if (changed_.empty()) return std::nullopt;
  const auto after = [](const GridCell& g, const ChangedCell& c) {
    return g.row != c.row ? g.row < c.row : g.col < c.col;
  };
  const auto before = [](const ChangedCell& c, const GridCell& g) {
    return c.row != g.row ? c.row < g.row : c.col < g.col;
  };
  const ChangedCell* found = nullptr;
  bool wrapped = false;
  if (direction == SearchDirection::Forward) {
    // Finds the first cell strictly after from, so a search started on a changed cell moves on.
    // With changes at rows 2 and 5, going forward from the one at row 5 wraps to row 2; a lone
    // changed cell finds itself, wrapped.
    const auto it = std::upper_bound(changed_.begin(), changed_.end(), from, after);
    wrapped = it == changed_.end();
    found = wrapped ? &changed_.front() : &*it;
  } else {
    // The cell just before this position is the last one strictly before from; at the list's start
    // there is none, and the search wraps to the last.
    const auto it = std::lower_bound(changed_.begin(), changed_.end(), from, before);
    wrapped = it == changed_.begin();
    found = wrapped ? &changed_.back() : &*(it - 1);
  }
  return FoundCell{{found->col, found->row}, wrapped};
}

std::vector<GridCell> TableComparison::ChangedIn(const GridRect& rect) const {
  std::vector<GridCell> cells;
  // Only rows narrow the search; columns are filtered in the loop, which visits every changed cell
  // in the rows of rect.
  auto it = std::lower_bound(changed_.begin(), changed_.end(), rect.top,
                             [](const ChangedCell& c, int row) { return c.row < row; });
  for (; it != changed_.end() && it->row <= rect.bottom; ++it) {
    if (it->col >= rect.left && it->col <= rect.right) cells.push_back({it->col, it->row});
  }
  return cells;
}

std::string TableComparison::Summary() const {
  if (Empty()) return "The files hold the same records.";
  return std::to_string(differingRows_) + " records differ, " + std::to_string(onlyHere_) +
         " only here, " + std::to_string(onlyThere_.size()) + " only there";
}

bool TakeOtherValues(Document& document, const TableComparison& comparison, const GridRect& rect) {
  const std::vector<GridCell> cells = comparison.ChangedIn(rect);
  if (cells.empty()) return false;
  Change change(document, "take other value");
  // OtherText cannot be null here, as the cells come from the same list it searches.
  for (const GridCell& c : cells) change.SetCell(c.col, c.row, *comparison.OtherText(c.col, c.row));
  change.Commit(rect);
  return true;
}

bool AppendOtherRecords(Document& document, const TableComparison& comparison) {
  const auto& records = comparison.OnlyThere();
  if (records.empty()) return false;
  const int first = document.RowCount();
  // RowCount includes the header row, hence the 1: with 10 data rows first is 11, leaving room for
  // kMaxTableRecords - 10 records.
  if (records.size() > kMaxTableRecords + 1 - static_cast<std::size_t>(first)) {
    throw Exception("The table cannot hold " + std::to_string(records.size()) + " more records.");
  }
  // The table widens if the records need it but never narrows: 5 fields need 6 columns with the
  // header column.
  const int cols = std::max<int>(document.ColCount(), static_cast<int>(records.front().size()) + 1);
  Change change(document, "insert other records");
  change.SetSize(cols, first + static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    CellRow row;
    for (std::size_t j = 0; j < records[i].size(); ++j) {
      row.Set(static_cast<int>(j) + 1, records[i][j]);
    }
    change.ReplaceRow(first + static_cast<int>(i), std::move(row));
  }
  // The new rows were built without a text in column 0, so their header numbers are written here.
  change.RenumberRowsFrom(first);
  change.NumberHeaders();
  change.Commit({1, first, cols - 1, document.RowCount() - 1});
  return true;
}

}  // namespace recedit
