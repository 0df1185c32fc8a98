#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "column_values.h"
#include "field_desc.h"

namespace recedit {

// A column's values for the records of the open file after a change of its type: each record's
// new value as the bytes of the new field (records x length in all), and, for the rare text its
// bytes would not give back as it stands, that text.
class ConvertedColumn final : public ColumnValues {
 public:
  // A record not given a value shows what under shows for it (the column's values before).
  ConvertedColumn(FieldDesc field, std::uint64_t records,
                  std::shared_ptr<const ColumnValues> under = nullptr);
  // The record's value becomes text, a text of the new field's type. Throws EConvertError where
  // the field cannot hold it. The room for every record is taken at the first.
  void Set(std::uint64_t record, std::string_view text);
  [[nodiscard]] std::optional<std::string_view> Text(std::uint64_t record,
                                                     RecordScratch& scratch) const override;
  [[nodiscard]] std::size_t Bytes() const override;
  // Some record was given a value.
  [[nodiscard]] bool Any() const { return !set_.empty(); }

 private:
  std::shared_ptr<const ColumnValues> under_;
  FieldDesc field_;
  std::uint64_t records_;
  std::size_t room_;
  std::vector<std::uint8_t> bytes_;
  std::vector<bool> set_;
  std::unordered_map<std::uint64_t, std::string> texts_;
  std::string scratch_;
};

}  // namespace recedit
