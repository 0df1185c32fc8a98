#include "header_length.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace recedit {
namespace {

// Bits by which a place after which whole records fill the file may trail the likeliest place.
constexpr double kWholeRecordsMargin = 16;
// Bits per byte by which bytes fit as records, not as a header, when they clearly belong to one.
constexpr double kRecordBitsPerByte = 2.5;
// Bits per byte by which a header's bytes must fit worse as records than as a header.
constexpr double kHeaderBitsPerByte = 1.0;
// Records that must follow a header inside the sampled start.
constexpr std::uint64_t kRecordsAfterHeader = 4;

// For each byte of the start: how much likelier it is as a byte of its record column than as a
// byte of a header, in bits. Header bytes are taken to be like any byte of the file or random.
// The columns are learnt from bytes past where a header may end.
std::vector<double> FitOfStart(const FileSample& sample, std::uint32_t length,
                               std::uint64_t headerRoom) {
  std::vector<std::uint32_t> column(std::size_t{length} * 256);
  std::vector<std::uint32_t> columnTotal(length);
  std::vector<std::uint32_t> overall(256);
  std::uint64_t total = 0;
  for (const ByteWindow& w : sample.windows) {
    for (std::size_t i = 0; i < w.bytes.size(); ++i) {
      if (w.offset + i < headerRoom) continue;
      const std::size_t k = (w.offset + i) % length;
      ++column[k * 256 + w.bytes[i]];
      ++columnTotal[k];
      ++overall[w.bytes[i]];
      ++total;
    }
  }
  std::vector<double> fit(sample.start.size());
  for (std::size_t p = 0; p < fit.size(); ++p) {
    const std::size_t k = p % length;
    const std::uint8_t b = sample.start[p];
    const double inColumn = (column[k * 256 + b] + 0.5) / (columnTotal[k] + 128.0);
    const double anywhere =
        (overall[b] + 0.5) / (static_cast<double>(total) + 128.0) / 2 + 1.0 / 512;
    fit[p] = std::log2(inColumn / anywhere);
  }
  return fit;
}

}  // namespace

HeaderGuess FindHeader(const FileSample& sample, std::uint32_t length) {
  const std::uint64_t needed = kRecordsAfterHeader * length;
  if (sample.start.size() < needed) return {0, "no header"};
  // A header leaves at least half the file to the records.
  const std::uint64_t latest = std::min(sample.start.size() - needed, sample.fileSize / 2);
  const std::vector<double> fit = FitOfStart(sample, length, latest + length);
  // after[h]: how well the start fits records from h on.
  std::vector<double> after(latest + 1);
  double sum = 0;
  for (std::uint64_t p = fit.size(); p-- > 0;) {
    sum += fit[p];
    if (p <= latest) after[p] = sum;
  }
  std::uint64_t likeliest = 0;
  for (std::uint64_t h = 1; h <= latest; ++h) {
    if (after[h] > after[likeliest]) likeliest = h;
  }
  // Whole records up to the end of the file: the header length is the file size's remainder.
  const std::uint64_t remainder = sample.fileSize % length;
  std::uint64_t filling = remainder;
  for (std::uint64_t h = remainder; h <= latest; h += length) {
    if (after[h] > after[filling]) filling = h;
  }
  const std::uint64_t distance = likeliest > filling ? likeliest - filling : filling - likeliest;
  std::uint64_t header = likeliest;
  // Bytes that fit the records well are no header, whatever the file's size says.
  const bool recordBytes =
      filling > likeliest &&
      after[likeliest] - after[filling] >= kRecordBitsPerByte * static_cast<double>(distance);
  if (filling <= latest && distance < length && !recordBytes &&
      after[filling] >= after[likeliest] - kWholeRecordsMargin) {
    header = filling;
  }
  // First records that look unusual (all zeros) make no header: its bytes must fit the records
  // clearly worse than they would as a header.
  if (remainder == 0 &&
      after[0] - after[header] >= -kHeaderBitsPerByte * static_cast<double>(header)) {
    header = 0;
  }
  if (header == 0) return {0, "no header"};
  return {header, header == filling ? "then whole records up to the end of the file"
                                    : "records begin there; the file ends inside a record"};
}

}  // namespace recedit
