#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cell_range.h"
#include "document.h"
#include "find_replace.h"
#include "progress.h"
#include "record_compare.h"
#include "record_file_reader.h"
#include "record_format.h"

namespace recedit {

// How the table differs from another record file, in the table's coordinates: its changed cells
// with the other file's texts, its records that the other file lacks, and the other file's
// records that the table lacks.
class TableComparison {
 public:
  // keyColumn in matching counts data columns from 0, as fields do. layoutHeader: the bytes a
  // layout puts before the first record of a file without a field table, as an open reads it.
  TableComparison(std::string path, RecordMatching matching, std::uint64_t layoutHeader = 0);

  // Compares the document with the file anew; the file is read with its own header items under
  // format, the document's descriptors standing in for a missing field table, as recedit-cli diff
  // reads it: its layout header skipped, and bytes after its last whole record left out. Throws
  // Exception with the message for the user (a file that cannot be read, layouts that differ, no
  // such key column), ValueRefused for a cell its field cannot hold, OperationCancelled when
  // progress asks to stop; the comparison is then as it was.
  void Run(const Document& document, const HeaderItems& format, const Progress& progress = {});

  // Notes what a step did to the rows (see Document::OnRowsChanged), the table holding rows data
  // rows after it, for Update; reads nothing.
  void Follow(std::span<const RowChange> changes, StepDirection direction, int rows);
  // Steps have been followed that Update has yet to take in.
  [[nodiscard]] bool Behind() const { return !pending_.empty(); }
  // Takes in the steps followed: the rows written are compared anew, and the pairs of records
  // follow the rows that moved. Rows that leave the table leave their records only there until
  // an undo brings them back; rows that come in otherwise are only here. Runs anew instead after
  // a change of the columns or of the whole table, and after an edit that may pair records by
  // key otherwise. No change of the document may be half made. Throws as Run does; the
  // comparison is then to be given up.
  void Update(const Document& document, const HeaderItems& format);

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] bool Empty() const {
    return changed_.empty() && onlyHere_ == 0 && onlyThere_.empty();
  }
  // The other file's text of a changed cell; null for any other cell.
  [[nodiscard]] const std::string* OtherText(int col, int row) const;
  [[nodiscard]] bool OnlyHere(int row) const;
  // The first changed cell after from in reading order (before it, backwards), going round the
  // table's end; nullopt when no cell is changed.
  [[nodiscard]] std::optional<FoundCell> NextChanged(GridCell from,
                                                     SearchDirection direction) const;
  // The changed cells inside rect, in reading order.
  [[nodiscard]] std::vector<GridCell> ChangedIn(const GridRect& rect) const;
  // "N records differ, M only here, K only there", or "The files hold the same records."
  [[nodiscard]] std::string Summary() const;
  // The records only the other file holds, their texts field by field, in its order.
  [[nodiscard]] const std::vector<std::vector<std::string>>& OnlyThere() const {
    return onlyThere_;
  }

 private:
  struct ChangedCell {
    int row;
    int col;
    std::string other;
  };
  // A RowChange kept until Update, with its own order.
  struct PendingChange {
    RowChange change;
    std::vector<std::uint32_t> order;
  };
  struct PendingStep {
    StepDirection direction;
    int rows;           // data rows after it
    std::size_t depth;  // the history's depth with the step done
    std::vector<PendingChange> changes;
  };
  // Records that rows let go of, and the rows (row - 1) they were paired with.
  using Released = std::vector<std::pair<std::size_t, std::uint32_t>>;
  static constexpr std::uint32_t kNoPartner = UINT32_MAX;
  static constexpr std::uint32_t kParked = 0x80000000u;  // marks a partner while it is moved

  // Throws Exception, for the user, when other cannot be compared with records of layout.
  void Check(const RecordFileReader& other, const RecordLayout& layout) const;
  // Follows the rows through the pending steps, the table now holding rows data rows; adds the
  // rows to compare anew to written. True when rows moved or the table's length changed.
  bool FollowRows(int rows, std::vector<int>& written);
  // Follows one step, the table holding before data rows before it; true when rows moved.
  bool FollowStep(const PendingStep& step, int before, std::vector<int>& written);
  // Rows [first, last) went to map(row); written holds rows to compare anew.
  void MoveRows(int first, int last, const std::function<int(int)>& map, std::vector<int>& written);
  // The changed cells of rows (ascending) become fresh (by row, then column); those of rows
  // after last go.
  void ReplaceChangedRows(const std::vector<int>& rows, int last, std::vector<ChangedCell> fresh);
  // The records no row of the table is paired with, and the rows paired with none.
  void CountUnpaired(RecordFileReader& other, const RecordLayout& layout, int rows);
  // Some row in rows, paired with no record, has the key of a record only there.
  [[nodiscard]] bool KeyOnlyThere(const Document& document, const std::vector<int>& rows) const;
  void CountDifferingRows();

  std::string path_;
  RecordMatching matching_;
  std::uint64_t layoutHeader_;
  std::uint64_t otherRecords_ = 0;
  int rows_ = 0;  // data rows when last run or updated
  // The other file's record of each data row (row - 1), and of rows beyond the table that an
  // undo may bring back.
  std::vector<std::uint32_t> partners_;
  std::vector<ChangedCell> changed_;             // by row, then column
  std::vector<std::uint64_t> onlyThereRecords_;  // ascending
  std::vector<std::vector<std::string>> onlyThere_;
  std::size_t onlyHere_ = 0;
  std::size_t differingRows_ = 0;
  std::vector<PendingStep> pending_;
  // The history's depth, counted by the steps followed, and what the steps done let go of when
  // rows beyond the table came in with new texts, by the depth with them done.
  std::size_t depth_ = 0;
  std::map<std::size_t, Released> released_;
};

// Writes the other file's text into every changed cell of rect, as one step. False when rect
// holds no changed cell.
bool TakeOtherValues(Document& document, const TableComparison& comparison, const GridRect& rect);

// Appends the records only the other file holds to the table, as one step. False when there
// are none.
bool AppendOtherRecords(Document& document, const TableComparison& comparison);

}  // namespace recedit
