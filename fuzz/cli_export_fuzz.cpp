// recedit-cli export over any record file, under header items and a layout drawn from the input's
// first bytes (every field type and length; the file's own field table when the items have one),
// to standard output or a file, as TSV or CSV. What it exports cleanly imports back to the same
// records (a string's bytes after its first zero aside: a cell text ends there).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_runner.h"
#include "field_list.h"
#include "fuzz_support.h"
#include "record_file_reader.h"
#include "record_header.h"
#include "usage_error.h"

using namespace recedit;

namespace {

// The fields as --fields names them, when it can.
bool Nameable(const std::vector<FieldDesc>& fields) {
  try {
    return cli::ParseFieldList(cli::FieldListText(fields)) == fields;
  } catch (const cli::UsageError&) {
    return false;
  }
}

// The records of a file as an import of their cell texts writes them.
std::string AsImported(std::string records, const RecordLayout& layout) {
  for (std::size_t at = 0; at + layout.recordSize <= records.size(); at += layout.recordSize) {
    for (const RecordLayout::Field& f : layout.fields) {
      if (f.type != FieldType::Asciiz) continue;
      char* field = records.data() + at + f.offset;
      if (char* zero = static_cast<char*>(std::memchr(field, 0, f.length))) {
        std::memset(zero, 0, static_cast<std::size_t>(field + f.length - zero));
      }
    }
  }
  return records;
}

void CheckImportGivesTheRecordsBack(const std::string& file, const std::string& table, bool csv,
                                    const HeaderItems& format,
                                    const std::vector<FieldDesc>& given) {
  const RecordFileReader reader(file, format, given);
  const RecordHeader& h = reader.Header();
  const std::vector<FieldDesc> fields = h.fields.value_or(given);
  if (!h.readable || !Nameable(fields)) return;
  const std::uint64_t records = reader.WholeRecords();
  if (format.hasRecordCount && (records == 0 || records > kMaxCountedRecords)) return;

  const std::string back = fuzz::ScratchPath("back.bin");
  std::vector<std::string> args = {"import", table,      "-o",
                                   back,     "--fields", cli::FieldListText(fields)};
  if (csv) args.push_back("--csv");
  const std::vector<std::string> items = testing::ItemArgs(format);
  args.insert(args.end(), items.begin(), items.end());
  std::string err;
  if (fuzz::RunTool(args, err) != 0) fuzz::Finding("an exported table does not import");
  const std::string bytes = fuzz::ReadWholeFile(file);
  const std::string expected =
      EncodeRecordHeader(format, fields, records) +
      AsImported(bytes.substr(h.bytes, records * h.layout.recordSize), h.layout);
  if (fuzz::ReadWholeFile(back) != expected) {
    fuzz::Finding("export then import changed the records");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  HeaderItems format = fuzz::DrawFormat(in);
  if (format.versionMajor == 0) format.versionMinor = 0;  // no version item: no minor either
  const std::uint8_t choices = in.Byte();
  const bool withFields = (choices & 1) != 0;
  const bool csv = (choices & 2) != 0;
  const bool toFile = (choices & 4) != 0;
  const std::vector<FieldDesc> fields =
      withFields ? fuzz::DrawTypedFields(in) : std::vector<FieldDesc>{};
  const std::string file = fuzz::ScratchPath("records.bin");
  fuzz::WriteWholeFile(file, in.Rest());

  const std::string output = fuzz::ScratchPath(csv ? "table.csv" : "table.tsv");
  std::vector<std::string> args = {"export", file};
  if (withFields) args.insert(args.end(), {"--fields", cli::FieldListText(fields)});
  if (csv) args.push_back("--csv");
  if (toFile) args.insert(args.end(), {"-o", output});
  const std::vector<std::string> items = testing::ItemArgs(format);
  args.insert(args.end(), items.begin(), items.end());
  std::string err;
  const int code = fuzz::RunTool(args, err);
  if (toFile) fuzz::CheckNoTemporaryFile(output);
  if (code == 0) {
    const std::string table = fuzz::ScratchPath("exported");
    fuzz::WriteWholeFile(table, fuzz::ReadWholeFile(toFile ? output : fuzz::StdoutPath()));
    CheckImportGivesTheRecordsBack(file, table, csv, format, fields);
  }
  return 0;
}
