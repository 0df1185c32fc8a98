#pragma once

#include <stdexcept>
#include <string>

#include "cli_options.h"
#include "cli_run.h"
#include "record_format.h"

namespace recedit::cli {

// A failure whose message is a finished line for standard error (exit code 1).
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The header items files carry for this command line.
[[nodiscard]] HeaderItems ChooseFormat(const CliOptions& options, const std::string& appDir);
// Reads the layout of --layout into options' fields and header bytes; with --raw, without its
// display formats.
void LoadLayoutOption(CliOptions& options);
// A message of the core (lines joined by CR LF) as one line.
[[nodiscard]] std::string OneLine(std::string text);

// The commands; each returns the exit code and throws DataError, UsageError or Exception.
int RunInfo(const CliOptions& options, const HeaderItems& format, CliIo& io);
int RunExport(const CliOptions& options, const HeaderItems& format, CliIo& io);
int RunImport(const CliOptions& options, const HeaderItems& format, CliIo& io);
// Exits 2, not 1, for a file that cannot be read (the settings file too): 1 says that the files
// differ.
int RunDiff(const CliOptions& options, CliIo& io);
int RunStats(const CliOptions& options, const HeaderItems& format, CliIo& io);
int RunSort(const CliOptions& options, const HeaderItems& format, CliIo& io);
int RunLayout(const CliOptions& options, CliIo& io);
// Takes the whole command line: its tables have options of their own (ParseSqlCommandLine).
int RunSql(const std::vector<std::string>& args, CliIo& io);
// Exits 1 for a file that shows no records.
int RunGuess(const CliOptions& options, CliIo& io);

}  // namespace recedit::cli
