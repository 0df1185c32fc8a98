#include "column_conversion.h"

#include <algorithm>
#include <string>

#include "bit_range.h"
#include "converted_column.h"
#include "exception.h"
#include "field_codec.h"
#include "formatted_codec.h"
#include "layout_records.h"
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

// Converts the data columns [left, right] of the document to targets[c - left] in one pass that
// asks before values are lost or cut and changes nothing; Apply then puts the new values in. The
// file's unwritten records get their values as bytes of the new field (ConvertedColumn), the
// document's own rows new texts.
class ColumnConversion {
 public:
  ColumnConversion(Document& document, int left, std::vector<FieldDesc> targets,
                   const Progress& progress)
      : doc_(document),
        left_(left),
        right_(left + static_cast<int>(targets.size()) - 1),
        targets_(std::move(targets)),
        rows_(document.RowCount()),
        cells_(targets_.size() * static_cast<std::uint64_t>(rows_)),
        progress_(progress) {}

  // The cell whose question was answered No, nullopt to go on.
  std::optional<GridCell> Convert(const AskUser& ask) {
    bool lossAccepted = false;
    bool truncationAccepted = false;
    const StoredRecords* records = doc_.Source();
    for (int c = left_; c <= right_; ++c) {
      const FieldDesc source = doc_.Fields()[static_cast<std::size_t>(c - 1)];
      const FieldDesc& target = Target(c);
      const bool keepsBytes = CodecOrString(target.type).KeepsBytesAfterText();
      FieldConversion conversion(target, source);
      auto values = records ? std::make_shared<ConvertedColumn>(target, records->Count(),
                                                                doc_.ConvertedColumnOf(c))
                            : nullptr;
      for (int r = 1; r < rows_; ++r) {
        Report(r);
        const auto record = values ? doc_.FileRecordOf(r) : std::nullopt;
        const std::string_view stored = doc_.StoredCell(c, r);
        const std::string_view text = CellTextOf(stored);
        // Runs even when no more questions are due: a text whose conversion throws must throw
        // before anything has changed.
        const ConversionLoss loss = conversion.Convert(scratch_, text);
        // A string that keeps its text keeps the bytes after its zero, which no one saw, too.
        const bool kept = keepsBytes && scratch_ == text;
        if (record) {
          // The record keeps showing what its field holds where the text stays.
          if (!kept && scratch_ != stored) values->Set(*record, scratch_);
        } else if (!kept) {
          texts_.push_back({c, r, scratch_});
        }
        if (truncationAccepted) continue;
        if (loss.lost && !lossAccepted) {
          if (ask(ConvertQuestion(source.type, target.type), QuestionButtons::YesNo) !=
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
      values_.push_back(std::move(values));
      done_ += static_cast<std::uint64_t>(rows_);
    }
    return std::nullopt;
  }

  // Puts the converted values and the descriptors in.
  void Apply(Change& change) {
    for (int c = left_; c <= right_; ++c) {
      if (auto& values = values_[static_cast<std::size_t>(c - left_)]; values && values->Any()) {
        change.SetColumnValues(c, rows_, std::move(values));
      }
      change.SetField(static_cast<std::size_t>(c - 1), Target(c));
    }
    for (const CellText& cell : texts_) change.SetCell(cell.col, cell.row, cell.text);
    ReportProgress(progress_, cells_, cells_);
  }

 private:
  struct CellText {
    int col;
    int row;
    std::string text;
  };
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
  std::vector<std::shared_ptr<ConvertedColumn>> values_;
  std::vector<CellText> texts_;
};

// Converts the data columns from left on to targets as one step named name.
std::optional<GridCell> ConvertAsStep(Document& document, int left, std::vector<FieldDesc> targets,
                                      const char* name, const AskUser& ask,
                                      const Progress& progress) {
  const int right = left + static_cast<int>(targets.size()) - 1;
  ColumnConversion conversion(document, left, std::move(targets), progress);
  if (auto refused = conversion.Convert(ask)) return refused;
  Change change(document, name);
  conversion.Apply(change);
  change.Commit({left, 0, std::max(left, right), document.RowCount() - 1});
  return std::nullopt;
}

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
    targets.push_back({length, type, descs[static_cast<std::size_t>(c - 1)].name});
  }
  // Refused before any value is converted or question asked.
  std::vector<FieldDesc> after = descs;
  std::copy(targets.begin(), targets.end(), after.begin() + (left - 1));
  if (const std::string problem = SplitUnitProblem(after); !problem.empty()) {
    throw CommandRefused(problem);
  }
  return ConvertAsStep(document, left, std::move(targets), "column type", ask, progress);
}

std::optional<GridCell> SetColumnDisplayFormat(Document& document, int col,
                                               const DisplayFormat& format, const AskUser& ask,
                                               const Progress& progress) {
  const FieldDesc* field = document.FieldOfColumn(col);
  if (!field || col >= document.ColCount()) throw Exception("The column has no field to format.");
  FieldDesc target = *field;
  target.format = FormattedCodecOf(field->type, field->length, format);
  if (target == *field) return std::nullopt;
  return ConvertAsStep(document, col, {std::move(target)}, "display format", ask, progress);
}

std::optional<GridCell> ApplyLayoutFields(Document& document, const std::vector<FieldDesc>& fields,
                                          const AskUser& ask, const Progress& progress) {
  if (NeedsRecordsReadAnew(document.Fields(), fields)) {
    ApplyLayoutToRecords(document, fields, progress);
    return std::nullopt;
  }
  const std::size_t columns = std::min(
      {fields.size(), document.Fields().size(), static_cast<std::size_t>(document.ColCount() - 1)});
  ColumnConversion conversion(
      document, 1, std::vector<FieldDesc>(fields.begin(), fields.begin() + columns), progress);
  if (auto refused = conversion.Convert(ask)) return refused;
  Change change(document, "layout");
  conversion.Apply(change);
  ResizeTable(change, fields.size(), static_cast<std::size_t>(document.RowCount() - 1));
  change.SetFields(fields);
  change.Commit({1, 0, document.ColCount() - 1, document.RowCount() - 1});
  return std::nullopt;
}

}  // namespace recedit
