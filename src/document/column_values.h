#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "stored_records.h"

namespace recedit {

// What a column shows for records of the open file in place of what their field holds: the
// values a change of the column's type gave them, kept as bytes of the new field rather than as
// texts of the document's own rows.
class ColumnValues {
 public:
  virtual ~ColumnValues() = default;
  // The text record shows, decoded into scratch; nullopt for a record the values leave as it was.
  [[nodiscard]] virtual std::optional<std::string_view> Text(std::uint64_t record,
                                                             RecordScratch& scratch) const = 0;
  // The memory the values take.
  [[nodiscard]] virtual std::size_t Bytes() const = 0;
};

}  // namespace recedit
