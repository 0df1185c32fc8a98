#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "field_codec.h"
#include "field_desc.h"
#include "stored_records.h"

namespace recedit {

// What a column shows for records of the open file after a change of its type, in place of
// what their field holds: each record's new value as the bytes of the new field (records x
// length in all), and, for the rare text its bytes would not give back as it stands, that text.
// Built once, then only read (from any thread).
class ConvertedColumn {
 public:
  // A record given no value shows what under shows for it (the column's values before).
  ConvertedColumn(const FieldDesc& field, std::uint64_t records,
                  std::shared_ptr<const ConvertedColumn> under = nullptr);
  // The record's value becomes text, a text of the new field's type. Throws ValueRefused where
  // the field cannot hold it. The room for every record is taken at the first.
  void Set(std::uint64_t record, std::string_view text);
  // Some record was given a value.
  [[nodiscard]] bool Any() const { return !set_.empty(); }
  // The text record shows, decoded into scratch; nullopt for a record left as the file holds it.
  [[nodiscard]] std::optional<std::string_view> Text(std::uint64_t record,
                                                     RecordScratch& scratch) const;
  // The most bytes Text can give.
  [[nodiscard]] std::size_t TextRoom() const;
  // The memory the values take.
  [[nodiscard]] std::size_t Bytes() const;

 private:
  std::shared_ptr<const ConvertedColumn> under_;
  const FieldCodec& codec_;
  std::uint16_t length_;
  std::uint64_t records_;
  std::vector<std::uint8_t> bytes_;
  std::vector<bool> set_;
  std::unordered_map<std::uint64_t, std::string> texts_;
  std::size_t longestText_ = 0;  // of texts_ as they came
  std::string scratch_;
};

}  // namespace recedit
