#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "block_file.h"
#include "checked_record_output.h"
#include "cli_commands.h"
#include "exception.h"
#include "field_list.h"
#include "record_layout.h"
#include "record_output.h"
#include "same_file.h"
#include "table_text.h"
#include "text_encoding.h"

namespace recedit::cli {
namespace {

// Problems shown one by one; the rest are counted.

// A table file opened for reading, closed with the object; standard input is left open.
class TableInput {
 public:
  TableInput(const std::string& name, int stdinFd) : fd_(stdinFd) {
    if (name == "-") return;
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Exception(SystemErrorText(errno, &name));
    owned_ = true;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      throw Exception(SystemErrorText(EISDIR, &name));
    }
  }
  TableInput(const TableInput&) = delete;
  TableInput& operator=(const TableInput&) = delete;
  ~TableInput() {
    if (owned_) ::close(fd_);
  }
  [[nodiscard]] int Fd() const { return fd_; }

 private:
  int fd_;
  bool owned_ = false;
};

// The longest text a record of fields can sensibly take, quoting and blanks allowed for.
std::size_t MaxRecordText(const std::vector<FieldDesc>& fields) {
  std::size_t bytes = 1u << 16;
  for (const FieldDesc& f : fields) bytes += 2 * static_cast<std::size_t>(f.length) + 64;
  return bytes;
}

// Reports a title line of another count of cells than the layout's fields, and, when the layout
// names its fields, each title that does not name its field as export --header does. The
// titles of a layout without names are the spreadsheet's own.
template <typename Report>
void CheckTitles(const TableRow& row, const std::vector<FieldDesc>& fields, const Report& report) {
  for (const TableTextProblem& p : row.problems) report(row.line, p.field, p.message);
  if (row.cells.size() != fields.size()) {
    report(row.line, std::min(row.cells.size(), fields.size()) + 1,
           "the first line has " + std::to_string(row.cells.size()) +
               " titles, but the layout has " + std::to_string(fields.size()) + " fields");
    return;
  }
  const bool named =
      std::any_of(fields.begin(), fields.end(), [](const FieldDesc& f) { return !f.name.empty(); });
  if (!named) return;
  for (std::size_t j = 0; j < fields.size(); ++j) {
    const std::string expected = fields[j].name.empty() ? FieldTitle(j) : fields[j].name;
    if (row.cells[j] != expected) {
      report(row.line, j + 1,
             "the title '" + std::string(row.cells[j]) + "' is not the field's name '" + expected +
                 "'");
    }
  }
}

}  // namespace

int RunImport(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  const std::vector<FieldDesc>& fields = *options.fields;
  const std::string& name = options.input;
  const bool csv = options.csv || (name != "-" && name.ends_with(".csv"));
  TableInput input(name, io.inFd);
  if (struct stat st{}; *options.output != "-" && ::fstat(input.Fd(), &st) == 0) {
    RefuseOutputOverInput(st, *options.output);
  }
  TableTextReader table(input.Fd(), name, csv ? TableSyntax::Csv : TableSyntax::Tsv,
                        MaxRecordText(fields));
  CheckedRecordOutput output(options, format, io);
  const auto report = [&](std::uint64_t line, std::size_t field, const std::string& message) {
    if (output.CountProblem()) {
      io.err << name << ':' << line << ':' << field << ": " << message << '\n';
    }
  };
  TableRow row;
  if (options.encoding == TextEncoding::Utf8) table.SkipByteOrderMark();
  if (options.headerLine && table.Next(row)) CheckTitles(row, fields, report);
  while (table.Next(row)) {
    for (const TableTextProblem& p : row.problems) report(row.line, p.field, p.message);
    if (row.cells.size() != fields.size()) {
      report(row.line, std::min(row.cells.size(), fields.size()) + 1,
             std::to_string(row.cells.size()) + " cells, but the layout has " +
                 std::to_string(fields.size()) + " fields");
      continue;
    }
    output.StartRow();
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const std::string problem = output.Cell(j, row.cells[j], options.encoding);
      if (!problem.empty()) report(row.line, j + 1, problem);
    }
  }
  return output.Finish(name);
}

}  // namespace recedit::cli
