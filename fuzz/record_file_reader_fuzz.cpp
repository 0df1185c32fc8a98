// The record file reader over any bytes, under header items and a current layout drawn from the
// input's first bytes; what it gives then goes into a document as opening does.
#include <cstddef>
#include <cstdint>

#include "exception.h"
#include "fuzz_support.h"
#include "open_file.h"
#include "record_file.h"
#include "table_text.h"

using namespace recedit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const HeaderItems format = fuzz::DrawFormat(in);
  const std::vector<FieldDesc> fields = fuzz::DrawFields(in);
  const std::size_t records = in.Byte() % 8;
  const std::string path = fuzz::ScratchPath("records.bin");
  fuzz::WriteWholeFile(path, in.Rest());

  Document document;
  fuzz::ShapeTable(document, fields, records);
  RecordFileContent content = ReadRecordFile(path, format, document.Fields(), records);
  try {
    const bool loaded = content.loaded;
    ApplyRecordFile(document, content, path);
    if (loaded && document.Modified()) fuzz::Finding("an opened file counts as modified");
  } catch (const CommandRefused&) {
    // A table too large for the document is refused with a message: a finding of no fault.
  }
  return 0;
}
