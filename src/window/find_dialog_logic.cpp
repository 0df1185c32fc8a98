#include "find_dialog_logic.h"

namespace recedit {

void FindDialogLogic::FormShow() {
  const GridRect selection = grid_.Selection();
  selected_ = {selection.left, selection.right};
}

SearchRequest FindDialogLogic::Request() const {
  SearchRequest request;
  request.text = findText;
  request.outsideLatin1 = findTextOutsideLatin1;
  request.options = {matchCase, wholeCell, regularExpression, rawValues};
  if (selectedColumnsOnly) request.columns = selected_;
  return request;
}

}  // namespace recedit
