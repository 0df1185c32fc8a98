#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "cli_commands.h"
#include "field_list.h"
#include "interrupt_cleanup.h"
#include "record_input.h"
#include "record_layout.h"
#include "same_file.h"
#include "table_text.h"
#include "text_encoding.h"
#include "text_output.h"

namespace recedit::cli {
namespace {

// Text is handed on in blocks of about this size.
constexpr std::size_t kTextBlock = 1u << 20;

struct CellPlace {
  std::uint64_t record;  // from 1
  std::size_t field;     // from 1
};

// Writes the records as a table to out, or only looks at them without out. Returns the first
// cell that TSV cannot carry (nothing is written from it on).
std::optional<CellPlace> WriteTable(RecordFileReader& reader, TableSyntax syntax,
                                    TextEncoding encoding, const std::string& titles,
                                    TextOutput* out) {
  const RecordLayout& layout = reader.Header().layout;
  const std::size_t fieldCount = layout.fields.size();
  std::string text = titles;
  text.reserve(kTextBlock + 2 * layout.recordSize + 32 * fieldCount);
  // A hex field needs two characters per byte.
  const auto scratch = std::make_unique_for_overwrite<char[]>(DecodeScratchSize(layout));
  std::string encoded;
  std::uint64_t record = 0;
  for (auto block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    for (const std::uint8_t* r = block.data(); r < block.data() + block.size();
         r += layout.recordSize) {
      ++record;
      for (std::size_t j = 0; j < fieldCount; ++j) {
        const RecordLayout::Field& f = layout.fields[j];
        const std::string_view cell =
            EncodeCellText(f.Decode(r + f.offset, scratch.get()), encoding, encoded);
        if (j > 0) AppendCellSeparator(text, syntax);
        if (f.codec->PlainTexts()) {
          text.append(cell);
        } else if (syntax == TableSyntax::Csv) {
          AppendCsvCell(text, cell);
        } else if (!AppendTsvCell(text, cell)) {
          return CellPlace{record, j + 1};
        }
      }
      AppendRecordEnd(text);
      if (text.size() >= kTextBlock) {
        if (out) out->Write(text);
        text.clear();
      }
    }
  }
  if (out) out->Write(text);
  return std::nullopt;
}

// The first line of --header: the fields' names (unnamed ones field1, field2, ...), or nothing.
std::string TitleLine(const CliOptions& options, std::size_t fieldCount, TableSyntax syntax) {
  std::string line;
  if (!options.headerLine) return line;
  const auto* fields = options.fields ? &*options.fields : nullptr;
  for (std::size_t j = 0; j < fieldCount; ++j) {
    if (j > 0) AppendCellSeparator(line, syntax);
    const bool named = fields && j < fields->size() && !(*fields)[j].name.empty();
    const std::string name = named ? (*fields)[j].name : FieldTitle(j);
    if (syntax == TableSyntax::Csv) {
      AppendCsvCell(line, name);
    } else {
      (void)AppendTsvCell(line, name);
    }
  }
  AppendRecordEnd(line);
  return line;
}

}  // namespace

int RunExport(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  const std::string path = options.output.value_or("-");
  const bool toStdout = path == "-";
  if (struct stat st{};
      !toStdout && options.input != "-" && ::stat(options.input.c_str(), &st) == 0) {
    RefuseOutputOverInput(st, path);
  }
  const auto reader = OpenRecordInput(options, format, io.inFd);
  const std::string& name = options.input;
  RequireReadableRecords(*reader, name);
  RequireWholeRecords(*reader, options, format);
  // What the editor reports but reads past.
  for (const std::string& p : RecordProblems(*reader)) {
    io.err << "recedit-cli: warning: " << name << ": " << p << '\n';
  }

  const bool csv = options.csv || path.ends_with(".csv");
  const TableSyntax syntax = csv ? TableSyntax::Csv : TableSyntax::Tsv;
  const auto refuse = [&](const CellPlace& p) {
    return DataError(name + ": record " + std::to_string(p.record) + ", field " +
                     std::to_string(p.field) +
                     " holds a tab, CR or LF, which TSV cannot carry: export with --csv; "
                     "nothing was written");
  };
  const std::string titles = TitleLine(options, reader->Header().layout.fields.size(), syntax);
  // Standard output cannot be taken back: the records are looked at before any is written.
  if (toStdout && syntax == TableSyntax::Tsv) {
    if (const auto bad = WriteTable(*reader, syntax, options.encoding, {}, nullptr)) {
      throw refuse(*bad);
    }
    reader->Rewind();
  }
  InterruptCleanup cleanup;
  std::optional<TextOutput> out;
  cleanup.Add([&] {
    out.emplace(toStdout ? nullptr : &path, io.outFd);
    return out->TemporaryPath();
  });
  if (const auto bad = WriteTable(*reader, syntax, options.encoding, titles, &*out)) {
    throw refuse(*bad);
  }
  out->Finish();
  return kExitOk;
}

}  // namespace recedit::cli
