/*
 * Turns the dialog's fields into a search request; the column range is taken from the grid's
 * selection when the dialog is shown, so later selection changes do not alter it.
 */
#include "find_dialog_logic.h"

namespace recedit {

void FindDialogLogic::FormShow() {
  const GridRect selection = grid_.Selection();
  selected_ = {selection.left, selection.right};
}

SearchRequest FindDialogLogic::Request() const {
  SearchRequest request;
  request.text = FindText;
  request.outsideLatin1 = FindTextOutsideLatin1;
  request.options = {MatchCase, WholeCell, RegularExpression};
  if (SelectedColumnsOnly) request.columns = selected_;
  return request;
}

}  // namespace recedit
