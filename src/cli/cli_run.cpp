/*
 * Runs one command line from its arguments to an exit code. RunCommand parses the arguments,
 * dispatches to the command's function and turns the exceptions it catches into a message on err
 * and a code. RunCli wraps it and flushes out, because a run counts as a success only once its
 * printed text was written.
 */
#include "cli_run.h"

#include <cerrno>
#include <new>

#include "block_file.h"
#include "cli_commands.h"
#include "cli_help.h"
#include "exception.h"
#include "usage_error.h"

namespace recedit::cli {

namespace {

int RunCommand(const std::vector<std::string>& args, CliIo& io) {
  try {
    CliOptions options = ParseCommandLine(args);
    for (const std::string& w : options.warnings) io.err << "recedit-cli: warning: " << w << '\n';
    switch (options.command) {
      case Command::Help:
        io.out << (options.helpFor ? CommandHelpText(*options.helpFor) : HelpText());
        return kExitOk;
      case Command::Version:
        io.out << "recedit-cli " << io.version << '\n';
        return kExitOk;
      case Command::Layout:
        return RunLayout(options, io);
      case Command::Sql:
        // Takes the raw arguments, not options, since RunSql parses them itself and loads a layout
        // only when it has an output file.
        return RunSql(args, io);
      case Command::Guess:
        return RunGuess(options, io);
      // The remaining commands leave the switch because they need the layout loaded first.
      default:
        break;
    }
    LoadLayoutOption(options);
    // Diff returns before ChooseFormat, so no settings file has to be readable for it.
    if (options.command == Command::Diff) return RunDiff(options, io);
    const HeaderItems format = ChooseFormat(options, io.appDir);
    switch (options.command) {
      case Command::Info:
        return RunInfo(options, format, io);
      case Command::Export:
        return RunExport(options, format, io);
      case Command::Stats:
        return RunStats(options, format, io);
      case Command::Sort:
        return RunSort(options, format, io);
      // Only Import is expected here: a new command without its own case would run as an import.
      default:
        return RunImport(options, format, io);
    }
  } catch (const UsageError& e) {
    io.err << "recedit-cli: " << e.what() << '\n';
    return kExitUsage;
  } catch (const DataError& e) {
    io.err << "recedit-cli: " << e.what() << '\n';
  } catch (const Exception& e) {
    // OneLine joins a message that spans lines, so that each error stays one line on err.
    io.err << "recedit-cli: " << OneLine(e.what()) << '\n';
  } catch (const std::bad_alloc&) {
    io.err << "recedit-cli: out of memory\n";
  } catch (const std::exception& e) {
    io.err << "recedit-cli: " << e.what() << '\n';
  }
  return kExitDataError;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliIo& io) {
  const int code = RunCommand(args, io);
  // A write that failed while the command printed (more than the stream buffers) left its error;
  // a failed stream writes nothing more, so nothing has changed it since.
  const int failedWrite = io.out ? 0 : errno;
  // What was printed is only done once it reached standard output.
  errno = 0;
  io.out.flush();
  if (io.out) return code;
  static const std::string kName = "standard output";
  // The flush's own error comes first, then the one left by an earlier failed write; EIO stands in
  // when neither set errno, so the message has a cause to name.
  const int error = errno != 0 ? errno : failedWrite != 0 ? failedWrite : EIO;
  io.err << "recedit-cli: " << OneLine(SystemErrorText(error, &kName)) << '\n';
  // A failed write turns exit 0 into 1, but an earlier failure keeps its code: a usage error stays
  // 2.
  return code == kExitOk ? kExitDataError : code;
}

}  // namespace recedit::cli
