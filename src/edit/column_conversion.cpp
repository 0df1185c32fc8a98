#include "column_conversion.h"

#include <algorithm>
#include <string>

#include "type_conversion.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 8192;

const char* const kTruncateQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

std::string ConvertQuestion(std::uint16_t from, std::uint16_t to) {
  return "Can't convert " + TypeName(from) + " to " + TypeName(to) +
         ".\r\nThe data will be lost. To continue?";
}

}  // namespace

std::optional<GridCell> ConvertColumns(Document& document, int left, int right, std::uint16_t type,
                                       std::uint16_t length, const AskUser& ask,
                                       const Progress& progress) {
  const std::vector<TFieldDesc>& descs = document.Fields();
  left = std::max(left, 1);
  right = std::min({right, document.ColCount() - 1, static_cast<int>(descs.size())});
  const int rows = document.RowCount();
  const std::uint64_t cells = 2 * static_cast<std::uint64_t>(std::max(right - left + 1, 0)) *
                              static_cast<std::uint64_t>(rows);
  std::uint64_t done = 0;
  auto report = [&](int r) {
    if (r % kRowsPerReport == 0) {
      ReportProgress(progress, done + static_cast<std::uint64_t>(r), cells);
    }
  };

  // Check pass: asks, changes nothing.
  bool lossAccepted = false;
  bool truncationAccepted = false;
  std::string scratch;
  for (int c = left; c <= right; ++c) {
    const TFieldDesc source = descs[static_cast<std::size_t>(c - 1)];
    for (int r = 1; r < rows; ++r) {
      report(r);
      // Runs even when no more questions are due: a text whose conversion throws must throw
      // here, before the apply pass has changed anything.
      const ConversionLoss loss =
          ConvertFieldText(scratch, {length, type}, document.Cell(c, r), source);
      if (truncationAccepted) continue;
      if (loss.lost && !lossAccepted) {
        if (ask(ConvertQuestion(source.Type, type), QuestionButtons::YesNo) != Answer::Yes) {
          return GridCell{c, r};
        }
        lossAccepted = true;
      }
      if (loss.cut) {
        if (ask(kTruncateQuestion, QuestionButtons::YesNo) != Answer::Yes) return GridCell{c, r};
        truncationAccepted = true;
      }
    }
    done += static_cast<std::uint64_t>(rows);
  }

  Change change(document, "column type");
  for (int c = left; c <= right; ++c) {
    const TFieldDesc source = document.Fields()[static_cast<std::size_t>(c - 1)];
    for (int r = 1; r < rows; ++r) {
      report(r);
      (void)ConvertFieldText(scratch, {length, type}, document.Cell(c, r), source);
      change.SetCell(c, r, scratch);
    }
    // The column keeps its name: only its type changes.
    change.SetField(static_cast<std::size_t>(c - 1), {length, type, source.Name});
    done += static_cast<std::uint64_t>(rows);
  }
  ReportProgress(progress, cells, cells);
  change.Commit({left, 0, std::max(left, right), rows - 1});
  return std::nullopt;
}

}  // namespace recedit
