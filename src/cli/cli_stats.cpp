/*
 * Prints figures about one field of a record file, one "name: value" line each. The records are
 * read block by block and fed to a ColumnStatistics, as raw bytes or as decoded text; its figures
 * are taken once after the last block.
 */
#include <memory>
#include <ostream>

#include "cli_commands.h"
#include "column_input.h"
#include "column_statistics.h"
#include "record_source.h"
#include "text_encoding.h"

namespace recedit::cli {

int RunStats(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  ColumnInput input = OpenColumnInput(options, format, io, false);
  // A reference into the reader's header, valid as long as input keeps the reader alive.
  const RecordLayout::Field& f = input.reader->Header().layout.fields[input.field];
  ColumnStatistics statistics(&input.fields[input.field]);
  const auto scratch = std::make_unique<char[]>(f.ScratchSize());
  const std::uint64_t recordSize = input.reader->Header().layout.recordSize;
  // A number is counted by its bytes: no text is made for it but for the figures shown.
  const bool bytes = statistics.ReadsBytes();
  RecordSource records(*input.records);
  for (auto block = records.NextBlock(); !block.empty(); block = records.NextBlock()) {
    // Steps by whole records, so a block must hold a multiple of recordSize: with 12-byte records,
    // a 36-byte block is visited at 0, 12 and 24. The field's offset is then added to each
    // record's start.
    for (const std::uint8_t* r = block.data(); r < block.data() + block.size(); r += recordSize) {
      if (bytes) {
        statistics.AddBytes(r + f.offset);
      } else {
        statistics.Add(f.Decode(r + f.offset, scratch.get()));
      }
    }
  }
  const ColumnFigures figures = statistics.Figures();
  std::ostream& out = io.out;
  out << "records: " << figures.records << '\n';
  out << "empty: " << figures.empty << '\n';
  out << "distinct: " << (figures.distinctEstimated ? "~" : "") << figures.distinct << '\n';
  // Without a single number there is no min, max or mean to show, so the four lines are left out,
  // as for a file with no records.
  if (figures.numeric && figures.numbers != 0) {
    out << "min: " << figures.min << '\n';
    out << "max: " << figures.max << '\n';
    out << "sum: " << figures.sum << '\n';
    out << "mean: " << figures.mean << '\n';
  }
  std::string encoded;
  // The "~" marks counts that are estimates; "top error" below then gives their error.
  const char* estimated = figures.topEstimated ? "~" : "";
  for (const FrequentValue& value : figures.top) {
    out << "top: " << estimated << value.count << ' '
        << EncodeCellText(value.text, options.encoding, encoded) << '\n';
  }
  if (figures.topEstimated) out << "top error: " << figures.topError << '\n';
  return kExitOk;
}

}  // namespace recedit::cli
