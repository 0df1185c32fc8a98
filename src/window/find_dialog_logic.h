#pragma once

#include <string>

#include "main_form.h"

namespace recedit {

// The Find and Replace dialogs without a screen: their texts, their options and their buttons.
// The widget dialogs mirror the fields before each button.
class FindDialogLogic {
 public:
  explicit FindDialogLogic(MainForm& form) : form_(form) {}

  std::string FindText;  // bytes; the typed text as UTF-8 when FindTextOutsideLatin1
  bool FindTextOutsideLatin1 = false;
  std::string ReplaceText;
  bool MatchCase = false;
  bool WholeCell = false;
  bool RegularExpression = false;
  bool SelectedColumnsOnly = false;

  // Each time the dialog is opened: the columns the grid's selection covers now are the ones
  // "Selected columns only" keeps to.
  void FormShow();
  [[nodiscard]] SearchRequest Request() const;

  void FindNextClick() { (void)form_.FindMatch(Request(), SearchDirection::Forward); }
  void FindPreviousClick() { (void)form_.FindMatch(Request(), SearchDirection::Backward); }
  void ReplaceClick() { form_.ReplaceAndFindNext(Request(), ReplaceText); }
  void ReplaceAllClick() { form_.ReplaceAllMatches(Request(), ReplaceText); }

 private:
  MainForm& form_;
  ColumnScope selected_;
};

}  // namespace recedit
