#include "column_conversion.h"

#include <algorithm>
#include <string>

#include "table_shape.h"
#include "type_conversion.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 8192;

const char* const kTruncateQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

std::string ConvertQuestion(FieldType from, FieldType to) {
  return "Can't convert " + TypeName(from) + " to " + TypeName(to) +
         ".\r\nThe data will be lost. To continue?";
}

// Converts the data columns [left, right] of the document to targets[c - left]: a check pass
// that asks before values are lost or cut, then one pass that writes. Progress counts each cell
// twice.
class ColumnConversion {
 public:
  ColumnConversion(Document& document, int left, std::vector<FieldDesc> targets,
                   const Progress& progress)
      : doc_(document),
        left_(left),
        right_(left + static_cast<int>(targets.size()) - 1),
        targets_(std::move(targets)),
        rows_(document.RowCount()),
        cells_(2 * targets_.size() * static_cast<std::uint64_t>(rows_)),
        progress_(progress) {}

  // Asks; changes nothing. The cell whose question was answered No, nullopt to go on.
  std::optional<GridCell> Check(const AskUser& ask) {
    bool lossAccepted = false;
    bool truncationAccepted = false;
    for (int c = left_; c <= right_; ++c) {
      const FieldDesc source = doc_.Fields()[static_cast<std::size_t>(c - 1)];
      const FieldDesc& target = Target(c);
      for (int r = 1; r < rows_; ++r) {
        Report(r);
        // Runs even when no more questions are due: a text whose conversion throws must throw
        // here, before the apply pass has changed anything.
        const ConversionLoss loss = ConvertFieldText(scratch_, target, doc_.Cell(c, r), source);
        if (truncationAccepted) continue;
        if (loss.lost && !lossAccepted) {
          if (ask(ConvertQuestion(source.Type, target.Type), QuestionButtons::YesNo) !=
              Answer::Yes) {
            return GridCell{c, r};
          }
          lossAccepted = true;
        }
        if (loss.cut) {
          if (ask(kTruncateQuestion, QuestionButtons::YesNo) != Answer::Yes) {
            return GridCell{c, r};
          }
          truncationAccepted = true;
        }
      }
      done_ += static_cast<std::uint64_t>(rows_);
    }
    return std::nullopt;
  }

  // Writes the converted texts and the descriptors.
  void Apply(Change& change) {
    for (int c = left_; c <= right_; ++c) {
      const FieldDesc source = doc_.Fields()[static_cast<std::size_t>(c - 1)];
      for (int r = 1; r < rows_; ++r) {
        Report(r);
        const std::string_view text = doc_.Cell(c, r);
        (void)ConvertFieldText(scratch_, Target(c), text, source);
        // A string that keeps its text keeps the bytes after its zero, which no one saw, too.
        if (Target(c).Type == FieldType::Asciiz && scratch_ == text) continue;
        change.SetCell(c, r, scratch_);
      }
      change.SetField(static_cast<std::size_t>(c - 1), Target(c));
      done_ += static_cast<std::uint64_t>(rows_);
    }
    ReportProgress(progress_, cells_, cells_);
  }

 private:
  const FieldDesc& Target(int c) const { return targets_[static_cast<std::size_t>(c - left_)]; }
  void Report(int r) {
    if (r % kRowsPerReport == 0) {
      ReportProgress(progress_, done_ + static_cast<std::uint64_t>(r), cells_);
    }
  }

  Document& doc_;
  const int left_;
  const int right_;
  const std::vector<FieldDesc> targets_;
  const int rows_;
  const std::uint64_t cells_;
  const Progress& progress_;
  std::uint64_t done_ = 0;
  std::string scratch_;
};

}  // namespace

std::optional<GridCell> ConvertColumns(Document& document, int left, int right, FieldType type,
                                       std::uint16_t length, const AskUser& ask,
                                       const Progress& progress) {
  const std::vector<FieldDesc>& descs = document.Fields();
  left = std::max(left, 1);
  right = std::min({right, document.ColCount() - 1, static_cast<int>(descs.size())});
  std::vector<FieldDesc> targets;
  // Each column keeps its name: only its type changes.
  for (int c = left; c <= right; ++c) {
    targets.push_back({length, type, descs[static_cast<std::size_t>(c - 1)].Name});
  }
  ColumnConversion conversion(document, left, std::move(targets), progress);
  if (auto refused = conversion.Check(ask)) return refused;
  Change change(document, "column type");
  conversion.Apply(change);
  change.Commit({left, 0, std::max(left, right), document.RowCount() - 1});
  return std::nullopt;
}

std::optional<GridCell> ApplyLayoutFields(Document& document, const std::vector<FieldDesc>& fields,
                                          const AskUser& ask, const Progress& progress) {
  const std::size_t columns = std::min(
      {fields.size(), document.Fields().size(), static_cast<std::size_t>(document.ColCount() - 1)});
  ColumnConversion conversion(
      document, 1, std::vector<FieldDesc>(fields.begin(), fields.begin() + columns), progress);
  if (auto refused = conversion.Check(ask)) return refused;
  Change change(document, "layout");
  conversion.Apply(change);
  ResizeTable(change, fields.size(), static_cast<std::size_t>(document.RowCount() - 1));
  change.SetFields(fields);
  change.Commit({1, 0, document.ColCount() - 1, document.RowCount() - 1});
  return std::nullopt;
}

}  // namespace recedit
