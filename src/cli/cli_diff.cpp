/*
 * Compares two record files and prints their differences as TSV. RunDiff picks the format and
 * hands over to CompareFiles, which opens both inputs, warns of their problems, refuses differing
 * layouts or a key out of range, then passes each difference from CompareRecords to
 * DifferenceLines. That class gathers lines into blocks, so a last Flush has to follow the
 * comparison, and its count decides the exit code.
 */
#include <string>

#include "cli_commands.h"
#include "exception.h"
#include "record_compare.h"
#include "record_input.h"
#include "table_text.h"
#include "text_encoding.h"
#include "text_output.h"
#include "usage_error.h"

namespace recedit::cli {
namespace {

// Lines are handed on in blocks of about this size.
constexpr std::size_t kTextBlock = 1u << 20;

// Writes the differences as lines of TAB-separated cells, records and fields from 1.
class DifferenceLines {
 public:
  DifferenceLines(TextOutput& out, TextEncoding encoding) : out_(out), encoding_(encoding) {
    text_.reserve(kTextBlock);
  }

  // The indexes in d start at 0: a change with recordA 4, recordB 5 and field 0 begins with
  // changed, 5, 6 and 1, followed by both texts.
  void Add(const RecordDifference& d, const std::string& nameA, const std::string& nameB) {
    ++count_;
    switch (d.kind) {
      case DifferenceKind::Changed:
        text_ += "changed\t" + std::to_string(d.recordA + 1) + '\t' +
                 std::to_string(d.recordB + 1) + '\t' + std::to_string(d.field + 1) + '\t';
        AppendText(d.textA, nameA, d.recordA, d.field);
        text_ += '\t';
        AppendText(d.textB, nameB, d.recordB, d.field);
        break;
      case DifferenceKind::OnlyA:
        text_ += "only-a\t" + std::to_string(d.recordA + 1);
        break;
      case DifferenceKind::OnlyB:
        text_ += "only-b\t" + std::to_string(d.recordB + 1);
        break;
    }
    AppendRecordEnd(text_);
    if (text_.size() >= kTextBlock) Flush();
  }

  void Flush() {
    out_.Write(text_);
    text_.clear();
  }
  [[nodiscard]] std::uint64_t Count() const { return count_; }

 private:
  void AppendText(std::string_view cell, const std::string& name, std::uint64_t record,
                  std::size_t field) {
    if (AppendTsvCell(text_, EncodeCellText(cell, encoding_, encoded_))) return;
    // The throw skips the Flush at the end of CompareFiles, so what has been gathered is written
    // here first.
    Flush();
    throw DataError(name + ": record " + std::to_string(record + 1) + ", field " +
                    std::to_string(field + 1) + " holds a tab, CR or LF, which TSV cannot carry");
  }

  TextOutput& out_;
  TextEncoding encoding_;
  std::string text_;
  std::string encoded_;
  std::uint64_t count_ = 0;
};

int CompareFiles(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  // The second file is read under the same options, with only the input name swapped.
  CliOptions otherOptions = options;
  otherOptions.input = options.other;
  const auto readerA = OpenRecordInput(options, format, io.inFd);
  const auto readerB = OpenRecordInput(otherOptions, format, io.inFd);
  // A partial record at the end is left out, as the editor reads past it.
  const auto check = [&](const RecordFileReader& reader, const std::string& name) {
    RequireReadableRecords(reader, name);
    for (const std::string& p : RecordProblems(reader)) {
      io.err << "recedit-cli: warning: " << name << ": " << p << '\n';
    }
  };
  check(*readerA, options.input);
  check(*readerB, options.other);
  const RecordLayout& layout = readerA->Header().layout;
  // One layout serves both files below, so the two must agree before any record is compared.
  if (const std::string d = LayoutDifference(layout, readerB->Header().layout); !d.empty()) {
    throw DataError(options.input + " and " + options.other + " cannot be compared: " + d);
  }
  // The key counts from 0: with 3 fields, 0 to 2 pass, while 3 is refused and reported as field 4.
  if (options.key && *options.key >= layout.fields.size()) {
    throw UsageError("--key: the records have " + std::to_string(layout.fields.size()) +
                     " fields, there is no field " + std::to_string(*options.key + 1));
  }
  TextOutput out(nullptr, io.outFd);
  DifferenceLines lines(out, options.encoding);
  CompareRecords(*RecordsOfInput(readerA, options), *RecordsOfInput(readerB, otherOptions), layout,
                 {options.key},
                 [&](const RecordDifference& d) { lines.Add(d, options.input, options.other); });
  lines.Flush();
  return lines.Count() == 0 ? kExitOk : kExitDataError;
}

}  // namespace

int RunDiff(const CliOptions& options, CliIo& io) {
  try {
    // ChooseFormat runs inside the try so that its failures, too, end as a UsageError, which keeps
    // exit code 1 for files that differ.
    return CompareFiles(options, ChooseFormat(options, io.appDir), io);
  } catch (const DataError& e) {
    throw UsageError(e.what());
  } catch (const Exception& e) {
    throw UsageError(OneLine(e.what()));
  }
}

}  // namespace recedit::cli
