#include "column_report.h"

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
  const std::uint64_t total = static_cast<std::uint64_t>(rows) * (numeric ? 2 : 1);
  for (int r = 1; r < rows; ++r) {
    if (r % kRowsPerReport == 0) ReportProgress(progress, static_cast<std::uint64_t>(r), total);
    statistics.Add(document.RowAt(r).Get(column));
  }
  failures.Check();
  ColumnReport report{.column = column, .figures = statistics.Figures(), .histogram = {}};
  if (numeric && report.figures.hasRange) {
    NumberHistogram histogram(statistics.Order(), report.figures.low, report.figures.high,
                              kHistogramBins);
    for (int r = 1; r < rows; ++r) {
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
