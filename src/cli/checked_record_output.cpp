/*
 * Checks and encodes rows of cell texts in one pass. A caller runs StartRow, then Cell for the
 * row's fields, passing each refusal on to CountProblem, and Finish last. The first counted
 * problem nulls record_, which stops the encoding while later cells are still checked.
 */
#include "checked_record_output.h"

#include "cell_check.h"

namespace recedit::cli {

namespace {

constexpr std::uint64_t kShownProblems = 20;

}  // namespace

CheckedRecordOutput::CheckedRecordOutput(const CliOptions& options, const HeaderItems& format,
                                         CliIo& io)
    : fields_(*options.fields),
      outputName_(*options.output),
      io_(io),
      output_(*options.output, io.outFd),
      encoder_(fields_, fields_.size()) {
  // Rows hold no header bytes: a layout's header is written as zeros.
  const std::string leading =
      format.hasFieldTable ? std::string() : std::string(options.headerBytes, '\0');
  // The writer is created inside the callback so that its temporary file's path is handed to the
  // cleanup as soon as it exists.
  cleanup_.Add([&] {
    writer_.emplace(output_.Path(), format, fields_, leading);
    return writer_->TemporaryPath();
  });
}

void CheckedRecordOutput::StartRow() { record_ = problems_ == 0 ? writer_->NextRecord() : nullptr; }

std::string CheckedRecordOutput::Cell(std::size_t j, std::string_view raw, TextEncoding encoding) {
  std::string problem = DecodeCellText(raw, encoding, decoded_, cell_);
  if (problem.empty()) problem = CheckCell(cell_, fields_[j], work_, text_);
  if (problem.empty() && record_) encoder_.EncodeStored(j, text_, record_);
  return problem;
}

bool CheckedRecordOutput::CountProblem() {
  record_ = nullptr;
  // Problems 1 to 20 give true and the 21st false, yet counting goes on for the total in Finish.
  return ++problems_ <= kShownProblems;
}

int CheckedRecordOutput::Finish(const std::string& what) {
  if (problems_ > 0) {
    io_.err << "recedit-cli: " << what << ": " << problems_
            << (problems_ == 1 ? " problem" : " problems") << "; " << outputName_
            << " was not written\n";
    return kExitDataError;
  }
  writer_->Finish();
  output_.Deliver();
  return kExitOk;
}

}  // namespace recedit::cli
