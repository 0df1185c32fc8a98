#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "document.h"
#include "progress.h"
#include "radix_sort.h"

namespace recedit {

// Calls visit(row, field) with the bytes of column col's field for each data row in order, read
// from the open file a block at a time, without decoding a text: when the table shows the file's
// layout and every row shows a record of the file, mostly in runs in the file's order (rows
// scattered over the file would be read a record at a time). False, having called nothing, when
// that is not so; false too when a record could not be read (a ReadFailureGuard then tells).
// Reports progress as rows done after doneBefore of total.
bool ForEachFileField(const Document& document, int col, const Progress& progress,
                      std::uint64_t doneBefore, std::uint64_t total,
                      const std::function<void(int, const std::uint8_t*)>& visit);

// Where some data rows' values of a column come from: the rows that show a record of the open
// file, as places (key: the record; index: the row's place in the rows asked for) in the file's
// order, and the places of the other rows, in order. Every row is another one when the table does
// not show the file's layout.
struct RowPlaces {
  std::vector<KeyedIndex> fileRecords;
  std::vector<std::uint32_t> others;
};
// The places of rows (from 1, in any order; a row's place is its index in rows).
[[nodiscard]] RowPlaces PlaceRows(const Document& document, std::span<const std::uint32_t> rows);
// The places of every data row: row r's place is r - 1.
[[nodiscard]] RowPlaces PlaceAllRows(const Document& document);

// Calls visit(place, field) with the bytes of column col's field for each of fileRecords (from
// PlaceRows) in their order, read a block at a time. Throws CommandRefused when a record could not
// be read. Reports progress as places done after doneBefore of total.
void ForEachPlacedField(const Document& document, int col, std::span<const KeyedIndex> fileRecords,
                        const Progress& progress, std::uint64_t doneBefore, std::uint64_t total,
                        const std::function<void(std::uint32_t, const std::uint8_t*)>& visit);

}  // namespace recedit
