/*
 * Computes a column's figures and, for a numeric column with a finite range, a histogram over that
 * range. Each pass first tries the file's raw field bytes and otherwise reads the cells' texts
 * from row 1. The histogram pass has to come second, because its bounds are the low and high that
 * the first pass found.
 */
#include "column_report.h"

#include "file_column_bytes.h"
#include "read_failure_guard.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 65536;

}  // namespace

ColumnReport ReportColumn(const Document& document, int column, const Progress& progress) {
  const ReadFailureGuard failures(document);
  const int rows = document.RowCount();
  ColumnStatistics statistics(document.FieldOfColumn(column));
  const bool numeric = statistics.Order().Numeric();
  // Both passes share one progress scale, and row 0 is counted in it: 101 rows of a numeric column
  // give 202, with the second pass starting at 101.
  const std::uint64_t total = static_cast<std::uint64_t>(rows) * (numeric ? 2 : 1);
  // A number column of the file's records is counted from its bytes, without texts.
  const bool bytes =
      statistics.ReadsBytes() &&
      ForEachFileField(document, column, progress, 0, total,
                       [&](int, const std::uint8_t* field) { statistics.AddBytes(field); });
  // A byte pass that failed midway has already added fields. Throwing here keeps the text loop
  // from counting those rows twice.
  failures.Check();
  for (int r = 1; r < rows && !bytes; ++r) {
    if (r % kRowsPerReport == 0) ReportProgress(progress, static_cast<std::uint64_t>(r), total);
    statistics.Add(document.RowAt(r).Get(column));
  }
  failures.Check();
  ColumnReport report{
      .column = column, .field = {}, .figures = statistics.Figures(), .histogram = {}};
  if (const FieldDesc* field = document.FieldOfColumn(column)) report.field = *field;
  if (numeric && report.figures.hasRange) {
    NumberHistogram histogram(statistics.Order(), report.figures.low, report.figures.high,
                              kHistogramBins);
    const bool histogramBytes =
        bytes && ForEachFileField(document, column, progress, static_cast<std::uint64_t>(rows),
                                  total, [&](int, const std::uint8_t* field) {
                                    histogram.AddNumber(statistics.Order().NumberOfBytes(field));
                                  });
    failures.Check();
    for (int r = 1; r < rows && !histogramBytes; ++r) {
      if (r % kRowsPerReport == 0) {
        ReportProgress(progress, static_cast<std::uint64_t>(rows + r), total);
      }
      histogram.Add(document.RowAt(r).Get(column));
    }
    report.histogram = histogram.Bins();
  }
  ReportProgress(progress, total, total);
  return report;
}

}  // namespace recedit
