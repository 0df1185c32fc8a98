// recedit-cli import of any table text, TSV or CSV, under header items and a layout drawn from
// the input's first bytes (every field type and length). A refused table writes nothing; a
// written file exports cleanly, and that table imports to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_runner.h"
#include "field_list.h"
#include "fuzz_support.h"

using namespace recedit;

namespace {

std::vector<std::string> ImportArgs(const std::string& table, const std::string& output,
                                    const std::vector<std::string>& layout, bool csv) {
  std::vector<std::string> args = {"import", table, "-o", output};
  args.insert(args.end(), layout.begin(), layout.end());
  if (csv) args.push_back("--csv");
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  HeaderItems format = fuzz::DrawFormat(in);
  if (format.versionMajor == 0) format.versionMinor = 0;  // no version item: no minor either
  const bool csv = (in.Byte() & 1) != 0;
  const std::vector<FieldDesc> fields = fuzz::DrawTypedFields(in);
  std::vector<std::string> layout = {"--fields", cli::FieldListText(fields)};
  const std::vector<std::string> items = testing::ItemArgs(format);
  layout.insert(layout.end(), items.begin(), items.end());

  const std::string table = fuzz::ScratchPath("table");
  fuzz::WriteWholeFile(table, in.Rest());
  const std::string output = fuzz::ScratchPath("records.bin");
  std::filesystem::remove(output);
  std::string err;
  const int code = fuzz::RunTool(ImportArgs(table, output, layout, csv), err);
  fuzz::CheckNoTemporaryFile(output);
  if (code != 0) {
    if (std::filesystem::exists(output)) fuzz::Finding("a refused import wrote its file");
    return 0;
  }

  std::vector<std::string> exportArgs = {"export", output, "--csv"};
  exportArgs.insert(exportArgs.end(), layout.begin(), layout.end());
  if (fuzz::RunTool(exportArgs, err) != 0 || !err.empty()) {
    fuzz::Finding("an imported file does not export cleanly");
  }
  const std::string again = fuzz::ScratchPath("again.csv");
  fuzz::WriteWholeFile(again, fuzz::ReadWholeFile(fuzz::StdoutPath()));
  const std::string second = fuzz::ScratchPath("second.bin");
  if (fuzz::RunTool(ImportArgs(again, second, layout, true), err) != 0) {
    fuzz::Finding("an exported table does not import");
  }
  if (fuzz::ReadWholeFile(second) != fuzz::ReadWholeFile(output)) {
    fuzz::Finding("import, export, import changed the bytes");
  }
  return 0;
}
