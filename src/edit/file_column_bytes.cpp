#include "file_column_bytes.h"

#include <algorithm>
#include <vector>

#include "record_layout.h"
#include "record_source.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 1 << 16;

}  // namespace

bool ForEachFileField(const Document& document, int col, const Progress& progress,
                      std::uint64_t doneBefore, std::uint64_t total,
                      const std::function<void(int, const std::uint8_t*)>& visit) {
  const int rows = document.RowCount() - 1;
  if (rows < 1 || !document.ShowsFileLayout() || !document.FieldOfColumn(col)) return false;
  const StoredRecords& source = *document.Source();
  const auto size = static_cast<std::size_t>(source.RecordSize());
  const int perRead = static_cast<int>(std::max<std::uint64_t>(1, kRecordBlockBytes / size));
  const auto runLength = [&](int r) {
    return document.FileRecordRun(r, std::min(perRead, rows - r + 1));
  };
  // The runs are counted before anything is read.
  const int mostReads = 1 + rows / 64;
  int reads = 0;
  for (int r = 1; r <= rows; ++reads) {
    const int n = runLength(r);
    if (n == 0 || reads == mostReads) return false;
    r += n;
  }
  const std::size_t offset =
      LayoutOf(document.Fields()).fields[static_cast<std::size_t>(col - 1)].offset;
  std::vector<std::uint8_t> block;
  for (int r = 1; r <= rows;) {
    const int n = runLength(r);
    block.resize(static_cast<std::size_t>(n) * size);
    if (!source.Copy(*document.FileRecordOf(r), static_cast<std::uint64_t>(n), block.data())) {
      return false;
    }
    for (int k = 0; k < n; ++k)
      visit(r + k, block.data() + static_cast<std::size_t>(k) * size + offset);
    if ((r - 1) / kRowsPerReport != (r - 1 + n) / kRowsPerReport) {
      ReportProgress(progress, doneBefore + static_cast<std::uint64_t>(r), total);
    }
    r += n;
  }
  return true;
}

}  // namespace recedit
