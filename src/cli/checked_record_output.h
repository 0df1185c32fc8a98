#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_options.h"
#include "cli_run.h"
#include "interrupt_cleanup.h"
#include "record_file_writer.h"
#include "record_output.h"
#include "row_encoding.h"
#include "text_encoding.h"

namespace recedit::cli {

// Rows of cell texts written as the records of -o through the one record writer, each cell
// checked as import checks it. Nothing appears unless every row passed: a problem stops the
// writing, and Finish then says that the output was not written.
class CheckedRecordOutput {
 public:
  CheckedRecordOutput(const CliOptions& options, const HeaderItems& format, CliIo& io);
  CheckedRecordOutput(const CheckedRecordOutput&) = delete;
  CheckedRecordOutput& operator=(const CheckedRecordOutput&) = delete;

  // A new record; its cells follow in field order.
  void StartRow();
  // The cell of field j, given as raw in encoding: empty when it fits (and is written), else the
  // problem, which the caller reports through CountProblem.
  [[nodiscard]] std::string Cell(std::size_t j, std::string_view raw, TextEncoding encoding);
  // Counts a problem: nothing will be written. True while problems are still to be shown.
  [[nodiscard]] bool CountProblem();
  // Delivers the output, or tells that "<what>: N problems" kept it from being written. The
  // command's exit code.
  [[nodiscard]] int Finish(const std::string& what);

 private:
  const std::vector<FieldDesc>& fields_;
  const std::string& outputName_;
  CliIo& io_;
  RecordOutput output_;
  InterruptCleanup cleanup_;
  std::optional<RecordFileWriter> writer_;
  RowEncoder encoder_;
  std::uint8_t* record_ = nullptr;
  std::uint64_t problems_ = 0;
  std::string decoded_, work_;
  std::string_view cell_, text_;
};

}  // namespace recedit::cli
