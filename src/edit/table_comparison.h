#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cell_range.h"
#include "document.h"
#include "find_replace.h"
#include "progress.h"
#include "record_compare.h"
#include "record_format.h"

namespace recedit {

// How the table differs from another record file, in the table's coordinates: its changed cells
// with the other file's texts, its records that the other file lacks, and the other file's
// records that the table lacks.
class TableComparison {
 public:
  // keyColumn in matching counts data columns from 0, as fields do.
  TableComparison(std::string path, RecordMatching matching);

  // Compares the document with the file anew; the file is read with its own header items under
  // format, the document's descriptors standing in for a missing field table. Throws Exception
  // with the message for the user (a file that cannot be read, layouts that differ, no such key
  // column), EConvertError for a cell its field cannot hold, OperationCancelled when progress
  // asks to stop; the comparison is then as it was.
  void Run(const Document& document, const TRecordFormat& format, const Progress& progress = {});

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] bool Empty() const {
    return changed_.empty() && onlyHere_.empty() && onlyThere_.empty();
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

  std::string path_;
  RecordMatching matching_;
  std::vector<ChangedCell> changed_;  // by row, then column
  std::vector<int> onlyHere_;         // rows, ascending
  std::vector<std::vector<std::string>> onlyThere_;
  std::size_t differingRows_ = 0;
};

// Writes the other file's text into every changed cell of rect, as one step. False when rect
// holds no changed cell.
bool TakeOtherValues(Document& document, const TableComparison& comparison, const GridRect& rect);

// Appends the records only the other file holds to the table, as one step. False when there
// are none. The comparison must not be made anew meanwhile (the table grows before the records
// are written).
bool AppendOtherRecords(Document& document, const TableComparison& comparison);

}  // namespace recedit
