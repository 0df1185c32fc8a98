#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "format_settings.h"
#include "layout_commands.h"
#include "search_request.h"
#include "table_comparison.h"
#include "window_command.h"

namespace recedit {

// Comparing with another record file: the differences stay shown, and follow the edits, until
// StopComparing.
class ComparisonCommands : private WindowCommand {
 public:
  // The other file is read with the layout applied to the files that open (see LayoutCommands).
  ComparisonCommands(const CommandContext& context, const FormatSettings& settings,
                     const LayoutCommands& layouts)
      : WindowCommand(context), settings_(settings), layouts_(layouts) {}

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
  // Notes for the comparison what a step did to the rows.
  void FollowRows(std::span<const RowChange> changes, StepDirection direction);
  // Takes the steps noted into the comparison once the document is whole again (typing counts
  // once it ends).
  void RefreshComparison();
  [[nodiscard]] CellShade ShadeOf(int col, int row) const;

 private:
  // Runs update on the comparison and shows its summary; a comparison that fails stops.
  void UpdateComparison(const std::function<void()>& update);

  const FormatSettings& settings_;
  const LayoutCommands& layouts_;
  // The comparison runs, or the grid repaints after one: changes are not compared again.
  bool comparing_ = false;
};

}  // namespace recedit
