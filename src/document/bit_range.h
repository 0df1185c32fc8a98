#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display_format.h"
#include "field_codec.h"
#include "formatted_codec.h"

namespace recedit {

// A column that shows some bits of an integer storage unit that other columns share. The unit's
// FieldDesc Type and Length are those of every column of it; the record holds the unit once.
struct BitRange {
  std::string unit;  // the storage unit's name in a layout; empty: unnamed
  std::string name;  // the range's own name, after "unit."
  // The lowest bit, counted from the least significant bit of the unit's value (read in the
  // unit's byte order), and the number of bits.
  std::uint8_t shift = 0;
  std::uint8_t width = 1;
  // The bits the layout declared for the unit, unnamed ranges included ("a:3 :4" declares 7).
  std::uint8_t declared = 0;
  // The unit's bits no column of it shows: each record's own are kept.
  std::uint64_t kept = 0;
  // Columns of one unit share the id (never given to another unit in this process) and know how
  // many they are, so that a command that splits a unit is seen.
  std::uint64_t unitId = 0;
  std::uint16_t unitColumns = 1;
  // The same range of the same shape of unit, whatever the unit's id.
  [[nodiscard]] bool SameRange(const BitRange& other) const {
    return unit == other.unit && name == other.name && shift == other.shift &&
           width == other.width && declared == other.declared && kept == other.kept &&
           unitColumns == other.unitColumns;
  }
};

// An id no unit has had yet.
[[nodiscard]] std::uint64_t NewBitUnitId();

// A range's texts: its bits as an unsigned number, shown in its display format. A cell of a
// record whose kept bits are not zero stores the unit's bytes after its text, which Encode
// writes back into the kept bits; every column of a unit holds the same ones.
class BitRangeCodec final : private ShownZero, public FieldCodec {
 public:
  // unitCodec: the unit's unsigned integer codec.
  BitRangeCodec(const FieldCodec& unitCodec, std::uint16_t unitLength, BitRange range,
                DisplayFormat format);

  [[nodiscard]] const BitRange& Range() const { return range_; }
  [[nodiscard]] const DisplayFormat& Format() const { return format_; }
  [[nodiscard]] std::uint16_t UnitLength() const { return unitLength_; }
  [[nodiscard]] std::uint64_t ValueMask() const { return mask_; }
  // The range's value in the unit at source.
  [[nodiscard]] std::uint64_t ValueOf(const std::uint8_t* source) const {
    return LoadUnit(source) >> range_.shift & mask_;
  }

  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t length) const override;
  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override;
  [[nodiscard]] std::string_view DecodeStored(const std::uint8_t* source, std::uint16_t length,
                                              char* scratch) const override;
  [[nodiscard]] bool KeepsBytesAfterText() const override { return range_.kept != 0; }
  // Writes the range's bits (and, from stored's unit bytes, the kept ones) into the unit at dest,
  // leaving its other bits.
  void Encode(std::string_view stored, std::uint16_t length, std::uint8_t* dest) const override;
  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override;
  bool KeepEdit(std::string& text, std::uint16_t length) const override;
  // Out of range: the value's low bits.
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override;
  [[nodiscard]] std::optional<IntegerValue> IntegerOf(std::string_view text) const override;
  [[nodiscard]] bool HoldsAsItStands(std::string_view text, std::uint16_t length) const override;
  bool ConvertFrom(std::string& out, std::string_view source,
                   const FieldCodec& from) const override;
  [[nodiscard]] bool PlainTexts() const override { return format_.kind != DisplayKind::Enum; }
  [[nodiscard]] std::string WidestText(std::uint16_t length) const override;
  // COBOL has no bit ranges.
  [[nodiscard]] std::string CobolClauses(std::uint16_t) const override { return {}; }
  [[nodiscard]] bool OrdersByNumber() const override { return true; }
  [[nodiscard]] CellNumber NumberOf(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] std::string Limits(std::string_view given, std::string_view fitted,
                                   std::uint16_t length) const override;

 private:
  [[nodiscard]] IntegerShape Shape() const;
  // The value of a text of the format that the range holds; nullopt for none.
  [[nodiscard]] std::optional<IntegerValue> Read(std::string_view text) const;
  [[nodiscard]] std::string Shown(std::uint64_t value) const;
  // The range's text in the unit's value.
  [[nodiscard]] std::string_view ShowUnit(std::uint64_t unit, char* scratch) const;
  [[nodiscard]] std::uint64_t LoadUnit(const std::uint8_t* source) const;
  void StoreUnit(std::uint64_t value, std::uint8_t* dest) const;

  const FieldCodec& unitCodec_;
  std::uint16_t unitLength_;
  BitRange range_;
  DisplayFormat format_;
  std::uint64_t mask_;  // the range's values, from bit 0
};

// A column of range in a unit of type and length (an integer of 1 to 8 bytes), shown in format.
// Throws Exception saying what does not fit.
[[nodiscard]] FieldDesc BitRangeField(FieldType type, std::uint16_t length, BitRange range,
                                      const DisplayFormat& format = {});
// True when column b is the next of column a's storage unit.
[[nodiscard]] bool SharesUnit(const FieldDesc& a, const FieldDesc& b);
// The bytes a record of these fields takes: a unit of bit ranges counts once.
[[nodiscard]] std::uint64_t RecordBytes(std::span<const FieldDesc> fields);
// The fields as a record file's field table lists them: a unit of bit ranges as one integer,
// named after the unit.
[[nodiscard]] std::vector<FieldDesc> StoredFields(std::span<const FieldDesc> fields);
// Why these fields split a storage unit (its columns apart, or some of them gone or turned into
// fields of their own); empty when every unit is whole and side by side.
[[nodiscard]] std::string SplitUnitProblem(std::span<const FieldDesc> fields);

}  // namespace recedit
