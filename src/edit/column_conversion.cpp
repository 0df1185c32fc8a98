#include "column_conversion.h"

#include <algorithm>
#include <string>

#include "cell_rules.h"

namespace recedit {

namespace {

const char* const kTruncateQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

std::string ConvertQuestion(std::uint16_t from, std::uint16_t to) {
  return "Can't convert " + TypeName(from) + " to " + TypeName(to) +
         ".\r\nThe data will be lost. To continue?";
}

}  // namespace

std::optional<GridCell> ConvertColumns(Document& document, int left, int right,
                                       std::uint16_t type, std::uint16_t length,
                                       const AskUser& ask) {
  const std::vector<TFieldDesc>& descs = document.Fields();
  left = std::max(left, 1);
  right = std::min({right, document.ColCount() - 1, static_cast<int>(descs.size())});
  const int rows = document.RowCount();

  // Check pass: asks, changes nothing.
  bool lossAccepted = false;
  bool truncationAccepted = false;
  std::string scratch;
  for (int c = left; c <= right; ++c) {
    const std::uint16_t source = descs[static_cast<std::size_t>(c - 1)].Type;
    for (int r = 1; r < rows; ++r) {
      const bool converted = ConvertCellText(scratch, type, document.Cell(c, r), source);
      if (truncationAccepted) {
        // No more questions, but a text whose fit check throws must throw here, before the
        // apply pass has changed anything.
        (void)FitCellText(scratch, type, length, false);
        continue;
      }
      if (!converted && !lossAccepted) {
        if (ask(ConvertQuestion(source, type), QuestionButtons::YesNo) != Answer::Yes) {
          return GridCell{c, r};
        }
        lossAccepted = true;
      }
      if (FitCellText(scratch, type, length, false)) {
        if (ask(kTruncateQuestion, QuestionButtons::YesNo) != Answer::Yes) return GridCell{c, r};
        truncationAccepted = true;
      }
    }
  }

  Change change(document, "column type");
  for (int c = left; c <= right; ++c) {
    const std::uint16_t source = document.Fields()[static_cast<std::size_t>(c - 1)].Type;
    for (int r = 1; r < rows; ++r) {
      (void)ConvertCellText(scratch, type, document.Cell(c, r), source);
      (void)FitCellText(scratch, type, length, true);
      change.SetCell(c, r, scratch);
    }
    change.SetField(static_cast<std::size_t>(c - 1), {length, type});
  }
  change.Commit({left, 0, std::max(left, right), rows - 1});
  return std::nullopt;
}

}  // namespace recedit
