// Save, open, save: a table drawn from the input, once saved, opens without a complaint and
// saves again to the same bytes, and opening that gives the same table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "exception.h"
#include "fuzz_support.h"
#include "open_file.h"
#include "record_file.h"
#include "table_text.h"

using namespace recedit;

namespace {

// Opens path into a fresh document laid out as layout; a complaint is a finding.
void Open(Document& document, const std::string& path, const HeaderItems& format,
          const Document& layout) {
  fuzz::ShapeTable(document, layout.Fields(), static_cast<std::size_t>(layout.RowCount() - 1));
  RecordFileContent content = ReadRecordFile(path, format, document.Fields(),
                                             static_cast<std::size_t>(document.RowCount() - 1));
  if (content.failure || !content.problems.empty() || !content.loaded) {
    fuzz::Finding("a saved file does not open");
  }
  ApplyRecordFile(document, content, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const HeaderItems format = fuzz::DrawFormat(in);
  const std::vector<FieldDesc> fields = fuzz::DrawFields(in);
  const std::size_t records = in.Byte() % 6;
  Document original;
  fuzz::ShapeTable(original, fields, records);
  {
    Change change(original, "cells");
    for (std::size_t row = 1; row <= records; ++row) {
      for (std::size_t col = 1; col <= fields.size(); ++col) {
        // Neither typing nor the paste lets a zero byte into a cell (the paste cuts at it).
        std::string text = in.Text(12);
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        change.SetCell(static_cast<int>(col), static_cast<int>(row), text);
      }
    }
    change.Commit({});
  }

  const std::string first = fuzz::ScratchPath("first.bin");
  const std::string second = fuzz::ScratchPath("second.bin");
  try {
    WriteRecordFile(first, format, original);
  } catch (const Exception&) {
    return 0;  // a table the format cannot hold is refused before anything is written
  }
  Document opened;
  Open(opened, first, format, original);
  WriteRecordFile(second, format, opened);
  if (fuzz::ReadWholeFile(first) != fuzz::ReadWholeFile(second)) {
    fuzz::Finding("saving an opened file changed its bytes");
  }
  Document reopened;
  Open(reopened, second, format, original);
  if (fuzz::TableText(reopened) != fuzz::TableText(opened)) {
    fuzz::Finding("opening a saved file gave another table");
  }
  return 0;
}
