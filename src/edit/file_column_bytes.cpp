/*
 * Reads one column's field bytes straight from the open file's records, in one of two ways.
 * ForEachFileField walks the whole table in row order and declines when the rows are too
 * scattered. Otherwise rows are first sorted into places by record number, and ForEachPlacedField
 * visits those in the file's order, handing back each row's place so that the caller can restore
 * its own order. Rows without a file record are listed apart for the caller to read by other
 * means.
 */
#include "file_column_bytes.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "exception.h"
#include "placed_records.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 1 << 16;

// Puts places in the file's order, unless they are in it already (a table as the file holds it).
void SortByRecord(std::vector<KeyedIndex>& places) {
  const auto byRecord = [](const KeyedIndex& a, const KeyedIndex& b) { return a.key < b.key; };
  if (!std::is_sorted(places.begin(), places.end(), byRecord)) RadixSort(places);
}

}  // namespace

bool ForEachFileField(const Document& document, int col, const Progress& progress,
                      std::uint64_t doneBefore, std::uint64_t total,
                      const std::function<void(int, const std::uint8_t*)>& visit) {
  const int rows = document.RowCount() - 1;
  if (rows < 1 || !document.ShowsFileLayout() || !document.FieldOfColumn(col)) return false;
  const StoredRecords& source = *document.Source();
  const auto size = static_cast<std::size_t>(source.RecordSize());
  // At least one record per read, even when a single record is larger than the block.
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
    // The counting loop found a run at each r, so FileRecordOf has a value here. A false from this
    // point on may follow visits already made, so a caller must check for a read failure before
    // starting over.
    if (!source.Copy(*document.FileRecordOf(r), static_cast<std::uint64_t>(n), block.data())) {
      return false;
    }
    for (int k = 0; k < n; ++k)
      visit(r + k, block.data() + static_cast<std::size_t>(k) * size + offset);
    // Reports when the run crosses a multiple of kRowsPerReport: with r = 65001 and n = 1000, the
    // quotient goes from 0 to 1.
    if ((r - 1) / kRowsPerReport != (r - 1 + n) / kRowsPerReport) {
      ReportProgress(progress, doneBefore + static_cast<std::uint64_t>(r), total);
    }
    r += n;
  }
  return true;
}

// For rows {7, 3, 9}, where 7 shows record 20, 3 shows record 5 and 9 shows none, fileRecords
// becomes {5, 1}, {20, 0} and others becomes {2}.
RowPlaces PlaceRows(const Document& document, std::span<const std::uint32_t> rows) {
  RowPlaces places;
  const bool fileLayout = document.ShowsFileLayout();
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    const auto record =
        fileLayout ? document.FileRecordOf(static_cast<int>(rows[i])) : std::nullopt;
    if (record) {
      places.fileRecords.push_back({*record, i});
    } else {
      places.others.push_back(i);
    }
  }
  SortByRecord(places.fileRecords);
  return places;
}

RowPlaces PlaceAllRows(const Document& document) {
  RowPlaces places;
  const int rows = document.RowCount() - 1;
  if (rows < 1) return places;
  if (!document.ShowsFileLayout()) {
    places.others.resize(static_cast<std::size_t>(rows));
    std::iota(places.others.begin(), places.others.end(), std::uint32_t{0});
    return places;
  }
  places.fileRecords.reserve(static_cast<std::size_t>(rows));
  std::vector<std::uint64_t> records;
  for (int r = 1; r <= rows;) {
    document.FileRecordsOf(r, std::min(kRowsPerReport, rows - r + 1), records);
    // An empty answer settles row r alone; the next row is asked about anew. Otherwise r moves on
    // by as many records as came back, which may be fewer than were asked for.
    if (records.empty()) {
      places.others.push_back(static_cast<std::uint32_t>(r - 1));
      ++r;
      continue;
    }
    for (const std::uint64_t record : records) {
      places.fileRecords.push_back({record, static_cast<std::uint32_t>(r - 1)});
      ++r;
    }
  }
  SortByRecord(places.fileRecords);
  return places;
}

void ForEachPlacedField(const Document& document, int col, std::span<const KeyedIndex> fileRecords,
                        const Progress& progress, std::uint64_t doneBefore, std::uint64_t total,
                        const std::function<void(std::uint32_t, const std::uint8_t*)>& visit) {
  // Must come before Source() is dereferenced: a table without an open file has no places here.
  if (fileRecords.empty()) return;
  const StoredRecords& source = *document.Source();
  const std::size_t offset =
      LayoutOf(document.Fields()).fields[static_cast<std::size_t>(col - 1)].offset;
  std::uint64_t done = 0;
  ForEachPlacedRecord(
      [&](std::uint64_t first, std::uint64_t count, std::uint8_t* out) {
        if (!source.Copy(first, count, out)) throw CommandRefused(source.Failure());
      },
      static_cast<std::size_t>(source.RecordSize()), fileRecords,
      [&](std::uint32_t place, const std::uint8_t* record) {
        if (++done % kRowsPerReport == 0) ReportProgress(progress, doneBefore + done, total);
        visit(place, record + offset);
      });
}

}  // namespace recedit
