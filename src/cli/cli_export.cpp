#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "field_list.h"
#include "interrupt_cleanup.h"
#include "record_input.h"
#include "record_layout.h"
#include "record_source.h"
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

// A block of table text, filled in place: a cell is decoded straight into the room after its
// end, so that most cells are never copied.
class TextBlock {
 public:
  explicit TextBlock(std::size_t capacity)
      : buffer_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  // Room for n more bytes after the text, valid until the next call.
  [[nodiscard]] char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return buffer_.get() + size_;
  }
  // Appends cell: text of the room just asked for (then it fits there), or of another object.
  void Put(std::string_view cell) {
    if (cell.data() != buffer_.get() + size_) {
      std::memmove(Room(cell.size()), cell.data(), cell.size());
    }
    size_ += cell.size();
  }
  void Put(char c) {
    *Room(1) = c;
    ++size_;
  }
  // The text now ends at end, within the room just asked for.
  void EndAt(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }
  [[nodiscard]] std::string_view Text() const { return {buffer_.get(), size_}; }
  void Clear() { size_ = 0; }

 private:
  void Grow(std::size_t n) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + n);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(grown.get(), buffer_.get(), size_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// Appends cells to a table text as its syntax and encoding write them.
class CellWriter {
 public:
  CellWriter(TableSyntax syntax, TextEncoding encoding) : syntax_(syntax), encoding_(encoding) {
    // TAB, CR and LF are below 14; the other bytes there pass unchanged on the slow path.
    for (unsigned b = 0; b < 14; ++b) changes_[b] = true;
    if (encoding == TextEncoding::Utf8) std::fill(changes_.begin() + 0x80, changes_.end(), true);
    if (syntax == TableSyntax::Csv) changes_[','] = changes_['"'] = true;
  }

  // Appends cell (the field's bytes, as TextBlock::Put takes them); false, with nothing
  // appended, when TSV cannot carry it.
  [[nodiscard]] bool Append(TextBlock& text, std::string_view cell) {
    // Nearly every cell holds no byte that the syntax or the encoding changes: one look at each
    // byte finds it, and the cell goes in as it is.
    if (std::none_of(cell.begin(), cell.end(),
                     [&](char c) { return changes_[static_cast<unsigned char>(c)]; })) {
      text.Put(cell);
      return true;
    }
    // The cell may lie in the room it is written to.
    bytes_.assign(cell);
    const std::string_view encoded = EncodeCellText(bytes_, encoding_, encoded_);
    written_.clear();
    if (syntax_ == TableSyntax::Csv) {
      AppendCsvCell(written_, encoded);
    } else if (!AppendTsvCell(written_, encoded)) {
      return false;
    }
    text.Put(written_);
    return true;
  }

 private:
  TableSyntax syntax_;
  TextEncoding encoding_;
  std::array<bool, 256> changes_{};  // the bytes that the syntax or the encoding may change
  std::string bytes_;
  std::string encoded_;
  std::string written_;
};

// Writes the records as a table to out, or only looks at them without out. Returns the first
// cell that TSV cannot carry (nothing is written from it on).
std::optional<CellPlace> WriteTable(const StoredRecords& records, const RecordLayout& layout,
                                    TableSyntax syntax, TextEncoding encoding,
                                    const std::string& titles, TextOutput* out) {
  RecordSource reader(records);
  const std::size_t fieldCount = layout.fields.size();
  // Whether each field's texts are plain, looked up once rather than for every cell.
  std::vector<std::uint8_t> plain;
  // A record's line at most, but for cells that are quoted or escaped.
  std::size_t recordRoom = fieldCount + 1;
  for (const RecordLayout::Field& f : layout.fields) {
    plain.push_back(f.codec->PlainTexts());
    recordRoom += f.ScratchSize();
  }
  TextBlock text(kTextBlock + 2 * recordRoom);
  text.Put(titles);
  CellWriter cells(syntax, encoding);
  const char separator = CellSeparator(syntax);
  std::uint64_t record = 0;
  for (auto block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    for (const std::uint8_t* r = block.data(); r < block.data() + block.size();
         r += layout.recordSize) {
      ++record;
      // Room for the whole line is asked for once: most cells are decoded straight into it.
      char* at = text.Room(recordRoom);
      for (std::size_t j = 0; j < fieldCount; ++j) {
        const RecordLayout::Field& f = layout.fields[j];
        if (j > 0) *at++ = separator;
        const std::string_view cell = f.Decode(r + f.offset, at);
        if (plain[j]) {
          if (cell.data() != at) std::memmove(at, cell.data(), cell.size());
          at += cell.size();
          continue;
        }
        text.EndAt(at);
        if (!cells.Append(text, cell)) return CellPlace{record, j + 1};
        at = text.Room(recordRoom);
      }
      *at++ = kRecordEnd;
      text.EndAt(at);
      if (text.Text().size() >= kTextBlock) {
        if (out) out->Write(text.Text());
        text.Clear();
      }
    }
  }
  if (out) out->Write(text.Text());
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
  const RecordLayout& layout = reader->Header().layout;
  const auto records = RecordsOfInput(reader, options);
  const std::string titles = TitleLine(options, layout.fields.size(), syntax);
  // Standard output cannot be taken back: the records are looked at before any is written.
  if (toStdout && syntax == TableSyntax::Tsv) {
    if (const auto bad = WriteTable(*records, layout, syntax, options.encoding, {}, nullptr)) {
      throw refuse(*bad);
    }
  }
  InterruptCleanup cleanup;
  std::optional<TextOutput> out;
  cleanup.Add([&] {
    out.emplace(toStdout ? nullptr : &path, io.outFd);
    return out->TemporaryPath();
  });
  if (const auto bad = WriteTable(*records, layout, syntax, options.encoding, titles, &*out)) {
    throw refuse(*bad);
  }
  out->Finish();
  return kExitOk;
}

}  // namespace recedit::cli
