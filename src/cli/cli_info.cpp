/*
 * Reports what a record file says about itself: header items, fields and record count. RunInfo has
 * two paths. With a layout, a field table or standard input it opens a record reader and prints
 * the reader's header; otherwise ReportHeaderFits lists each combination of header items that fits
 * the file, written as the options that would choose it. The report goes to io.out, warnings and
 * errors to io.err, and the exit code tells whether problems were found.
 */
#include <ostream>

#include "cli_commands.h"
#include "field_list.h"
#include "header_fit.h"
#include "record_input.h"

namespace recedit::cli {
namespace {

// The options that choose these header items.
std::string ItemOptions(const HeaderItems& items) {
  // Joined by single blanks, e.g. '--id ABC --file-version 1.2 --record-count'. Items that are off
  // add nothing.
  std::string text;
  const auto add = [&](const std::string& option) { text += (text.empty() ? "" : " ") + option; };
  if (!items.id.empty()) add("--id " + items.id);
  // Major 0 stands for no version item; --file-version accepts majors from 1 only.
  if (items.versionMajor != 0) {
    add("--file-version " + std::to_string(items.versionMajor) + "." +
        std::to_string(items.versionMinor));
  }
  if (items.hasHeaderLength) add("--header-length");
  if (items.hasFieldTable) add("--field-table");
  if (items.hasRecordCount) add("--record-count");
  return text;
}

// "1 record", "2 records".
std::string Counted(std::uint64_t count, const char* thing) {
  return std::to_string(count) + ' ' + thing + (count == 1 ? "" : "s");
}

// Without a layout there is no record to read: what the file itself says is reported instead.
int ReportHeaderFits(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  const std::vector<HeaderFit> fits = FitHeaderItems(options.input, format);
  std::ostream& out = io.out;
  out << "file: " << options.input << '\n';
  out << "header items that fit: " << (fits.empty() ? "none" : std::to_string(fits.size())) << '\n';
  for (const HeaderFit& fit : fits) {
    out << ItemOptions(fit.items) << ": " << Counted(fit.headerBytes, "header byte") << ", ";
    // A size of 0 means these items do not settle the record length, so there is no count or field
    // list to print.
    if (fit.recordSize == 0) {
      out << "records of a length they do not give\n";
      continue;
    }
    out << Counted(fit.records, "record") << " of " << Counted(fit.recordSize, "byte");
    if (fit.fields) out << " (" << FieldListText(*fit.fields) << ")";
    out << '\n';
  }
  if (fits.empty()) {
    io.err << "recedit-cli: " << options.input
           << ": no header items fit it: give the layout with --fields or --layout\n";
    return kExitDataError;
  }
  return kExitOk;
}

}  // namespace

int RunInfo(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  // Standard input is read as records only: its header items are not guessed.
  if (!options.fields && !format.hasFieldTable && options.input != "-") {
    return ReportHeaderFits(options, format, io);
  }
  const auto reader = OpenRecordInput(options, format, io.inFd);
  const RecordHeader& h = reader->Header();
  std::ostream& out = io.out;
  out << "file: " << options.input << '\n';
  // The ID counts only when the format asks for one, so format decides and the header supplies the
  // text.
  out << "ID: " << (format.id.empty() ? "none" : h.id) << '\n';
  out << "version: ";
  if (h.versionMajor) {
    // A stream writes a one-byte integer as a character, hence the casts.
    out << static_cast<unsigned>(*h.versionMajor) << '.' << static_cast<unsigned>(h.versionMinor);
  } else {
    out << "none";
  }
  out << '\n';
  out << "header length: ";
  if (h.headerLength) {
    out << *h.headerLength;
  } else {
    out << "none";
  }
  out << '\n';
  // The layout's names go with the file's field table, which it matches.
  const std::vector<FieldDesc>& fields =
      options.fields ? *options.fields : h.entries.value_or(std::vector<FieldDesc>{});
  const char* source = options.layout ? " (--layout)" : " (--fields)";
  out << "fields: " << fields.size() << (h.entries ? " (the file's field table)" : source) << '\n';
  // Indexes here start at 0, while --column and --key count fields from 1.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out << i << ": " << FieldText(fields[i]);
    if (!fields[i].name.empty()) out << ' ' << fields[i].name;
    out << '\n';
  }
  if (!h.leading.empty()) out << "layout header: " << h.leading.size() << " bytes\n";
  out << "record count: ";
  if (h.countItem) {
    out << *h.countItem;
  } else {
    out << "none";
  }
  out << '\n';
  if (h.readable) {
    out << "records by size: " << reader->WholeRecords() << '\n';
  }
  const std::vector<std::string> problems = RecordProblems(*reader);
  // Problems come after the full report and do not cut it short, but they turn the exit code into
  // kExitDataError.
  for (const std::string& p : problems) {
    io.err << "recedit-cli: warning: " << options.input << ": " << p << '\n';
  }
  return problems.empty() ? kExitOk : kExitDataError;
}

}  // namespace recedit::cli
