#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid_model.h"
#include "platform.h"

namespace recedit {

inline constexpr std::uint16_t ftAsciiz = 0;
inline constexpr std::uint16_t ftUnsigned = 2;
inline constexpr std::size_t kMaxFieldCount = 65535;

// One field's descriptor, 4 bytes, laid out as in a record file's field table.
struct TFieldDesc {
  std::uint16_t Length = 32;
  std::uint16_t Type = ftAsciiz;
  bool operator==(const TFieldDesc&) const = default;
};
static_assert(sizeof(TFieldDesc) == 4);

// "ASCIIZ string", "Unsigned integer", or empty for any other code.
[[nodiscard]] std::string TypeName(std::uint16_t type);

// The record table: the grid's columns as fields, its rows as records, with one descriptor per
// data column (grid column c is FieldDescs[c - 1]) and the Modified flag.
class TableModel {
 public:
  TableModel(GridModel& grid, Platform& platform) : grid_(grid), platform_(platform) {}

  std::vector<TFieldDesc> FieldDescs;
  // The table differs from the last file loaded or saved.
  bool Modified = false;

  [[nodiscard]] std::uint16_t FieldCount() const {
    return static_cast<std::uint16_t>(FieldDescs.size());
  }

  // count descriptors: the leading old ones kept, new ones Length 32 Type 0. Out of memory, or
  // more than 65535 fields: a notice, nothing changed, false.
  [[nodiscard]] bool AllocFieldDescs(std::size_t count);
  // fieldCount + 1 grid columns, recordCount + 1 grid rows, headers numbered. Cell texts and
  // Modified stay. False, with nothing changed, when the descriptors cannot be had.
  bool ResizeTable(std::size_t fieldCount, std::size_t recordCount);
  void NumberHeaders() { grid_.NumberHeaders(); }
  // Status panel 1: "field:record TypeName Length byte(s)"; both numbers as 16-bit values.
  void ShowCellInfo(int field, int record);
  // "" for strings, "0" for unsigned fields; "" for a field without descriptor.
  [[nodiscard]] std::string DefaultCellText(int field) const;
  // Writes the cell; Modified when the text differs.
  void SetCell(int col, int row, std::string_view text);

 private:
  GridModel& grid_;
  Platform& platform_;
};

}  // namespace recedit
