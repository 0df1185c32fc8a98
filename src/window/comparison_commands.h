#pragma once

#include <optional>
#include <string>

#include "command_runner.h"
#include "document.h"
#include "format_settings.h"
#include "grid_model.h"
#include "platform.h"
#include "search_request.h"
#include "status_bar.h"
#include "table_comparison.h"

namespace recedit {

// Comparing with another record file: the differences stay shown, and follow the edits, until
// StopComparing.
class ComparisonCommands {
 public:
  ComparisonCommands(Document& document, GridModel& grid, Platform& platform, CommandRunner& runner,
                     StatusBar& status, const FormatSettings& settings)
      : document_(document),
        grid_(grid),
        platform_(platform),
        runner_(runner),
        status_(status),
        settings_(settings) {}

  std::optional<TableComparison> comparison;

  // Runs the open dialog, then compares with the file chosen.
  void CompareWithChosenFile(const RecordMatching& matching);
  // Compares the table with path and shows the summary; false when it could not, which the user
  // was told (the comparison before, if any, then stays).
  bool CompareWithFile(const std::string& path, const RecordMatching& matching);
  // F7 and Shift+F7: the next or previous changed cell becomes the current one.
  void MoveToDifference(SearchDirection direction);
  // The other file's values into the selected changed cells, as one step.
  void TakeOtherValue();
  // The records only the other file holds, appended to the table as one step.
  void InsertOtherRecords();
  void StopComparing();
  // Compares anew after the document changed (typing is compared once it ends).
  void RefreshComparison();
  [[nodiscard]] CellShade ShadeOf(int col, int row) const;

 private:
  Document& document_;
  GridModel& grid_;
  Platform& platform_;
  CommandRunner& runner_;
  StatusBar& status_;
  const FormatSettings& settings_;
  // The comparison runs, or the grid repaints after one: changes are not compared again.
  bool comparing_ = false;
};

}  // namespace recedit
