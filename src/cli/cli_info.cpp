#include <ostream>

#include "cli_commands.h"
#include "field_list.h"
#include "record_input.h"

namespace recedit::cli {

int RunInfo(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  const auto reader = OpenRecordInput(options, format, io.inFd);
  const RecordHeader& h = reader->Header();
  std::ostream& out = io.out;
  out << "file: " << options.input << '\n';
  out << "ID: " << (format.ID.empty() ? "none" : h.id) << '\n';
  out << "version: ";
  if (h.versionMajor) {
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
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out << i << ": " << FieldText(fields[i]);
    if (!fields[i].Name.empty()) out << ' ' << fields[i].Name;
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
  for (const std::string& p : problems) {
    io.err << "recedit-cli: warning: " << options.input << ": " << p << '\n';
  }
  return problems.empty() ? kExitOk : kExitDataError;
}

}  // namespace recedit::cli
