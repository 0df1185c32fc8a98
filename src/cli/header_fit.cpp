#include "header_fit.h"

#include "exception.h"
#include "record_file_reader.h"

namespace recedit::cli {
namespace {

// Reads the header under items; nullopt when the file is too short for them or they complain.
std::optional<RecordHeader> CleanHeader(RecordFileReader& file, const HeaderItems& items) {
  try {
    // A stand-in field, so that a file without a field table is read up to its records.
    file.ReadHeader(items, {{1, FieldType::Hex}}, 0, 0);
  } catch (const Exception&) {
    return std::nullopt;
  }
  if (!file.Header().problems.empty()) return std::nullopt;
  return file.Header();
}

}  // namespace

std::vector<HeaderFit> FitHeaderItems(const std::string& path, const HeaderItems& known) {
  RecordFileReader file(path);
  HeaderItems lead;
  // The ID and version are known texts: present when the file starts with them.
  if (!known.id.empty() && CleanHeader(file, {.id = known.id})) lead.id = known.id;
  if (known.versionMajor != 0) {
    HeaderItems versioned = lead;
    versioned.versionMajor = known.versionMajor;
    versioned.versionMinor = known.versionMinor;
    if (CleanHeader(file, versioned)) lead = versioned;
  }
  std::vector<HeaderFit> fits;
  for (int choice = 7; choice >= 0; --choice) {
    HeaderItems items = lead;
    items.hasFieldTable = (choice & 4) != 0;
    items.hasRecordCount = (choice & 2) != 0;
    items.hasHeaderLength = (choice & 1) != 0;
    if (items == HeaderItems{}) continue;
    const auto header = CleanHeader(file, items);
    if (!header) continue;
    HeaderFit fit{items, header->bytes, header->fields, 0, 0};
    const std::uint64_t body = file.FileSize() - header->bytes;
    if (items.hasFieldTable) {
      if (!header->readable || file.PartialBytes() != 0) continue;
      fit.recordSize = header->layout.recordSize;
      fit.records = file.WholeRecords();
      if (items.hasRecordCount && *header->countItem != fit.records) continue;
    } else if (items.hasRecordCount) {
      const std::uint64_t count = *header->countItem;
      if (body == 0 || body % count != 0) continue;
      fit.recordSize = body / count;
      fit.records = count;
    }
    fits.push_back(std::move(fit));
  }
  // Choices were tried from the most telling down: a field table, then a record count.
  return fits;
}

}  // namespace recedit::cli
