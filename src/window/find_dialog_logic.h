#pragma once

#include <string>

#include "grid_model.h"
#include "search_commands.h"

namespace recedit {

// The Find and Replace dialogs without a screen: their texts, their options and their buttons.
// The widget dialogs mirror the fields before each button.
class FindDialogLogic {
 public:
  FindDialogLogic(const GridModel& grid, SearchCommands& search) : grid_(grid), search_(search) {}

  std::string findText;  // bytes; the typed text as UTF-8 when FindTextOutsideLatin1
  bool findTextOutsideLatin1 = false;
  std::string replaceText;
  bool matchCase = false;
  bool wholeCell = false;
  bool regularExpression = false;
  bool selectedColumnsOnly = false;

  // Each time the dialog is opened: the columns the grid's selection covers now are the ones
  // "Selected columns only" keeps to.
  void FormShow();
  [[nodiscard]] SearchRequest Request() const;

  void FindNext() { (void)search_.FindMatch(Request(), SearchDirection::Forward); }
  void FindPrevious() { (void)search_.FindMatch(Request(), SearchDirection::Backward); }
  void ReplaceAndFindNext() { search_.ReplaceAndFindNext(Request(), ReplaceText); }
  void ReplaceAll() { search_.ReplaceAllMatches(Request(), ReplaceText); }

 private:
  const GridModel& grid_;
  SearchCommands& search_;
  ColumnScope selected_;
};

}  // namespace recedit
