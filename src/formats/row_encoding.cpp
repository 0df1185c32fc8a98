#include "row_encoding.h"

#include <algorithm>

#include "exception.h"

namespace recedit {

EncodedRow EncodeRow(const Document& document, int row) {
  const RecordLayout layout = LayoutOf(document.Fields());
  EncodedRow encoded{std::vector<std::uint8_t>(static_cast<std::size_t>(layout.recordSize)),
                     layout.fields, std::vector<bool>(layout.fields.size())};
  const CellRow& cells = document.RowAt(row);
  const std::size_t cols = std::min<std::size_t>(static_cast<std::size_t>(document.ColCount() - 1),
                                                 layout.fields.size());
  for (std::size_t j = 0; j < cols; ++j) {
    const RecordLayout::Field& f = layout.fields[j];
    try {
      EncodeField(cells.Get(static_cast<int>(j) + 1), f.type, f.length,
                  encoded.bytes.data() + f.offset);
    } catch (const EConvertError&) {
      std::fill_n(encoded.bytes.begin() + static_cast<std::ptrdiff_t>(f.offset), f.length, 0);
      encoded.refused[j] = true;
    }
  }
  return encoded;
}

int FieldAtOffset(const std::vector<RecordLayout::Field>& fields, std::size_t offset) {
  const auto after =
      std::upper_bound(fields.begin(), fields.end(), offset,
                       [](std::size_t at, const RecordLayout::Field& f) { return at < f.offset; });
  if (after == fields.begin()) return -1;
  const auto& f = *std::prev(after);
  return offset < f.offset + f.length ? static_cast<int>(after - fields.begin() - 1) : -1;
}

}  // namespace recedit
