/*
 * Lets several table columns each show and edit some bits of one stored integer, the unit. Reading
 * loads the whole unit and cuts out the column's bits; Encode merges them back into the unit
 * already at the destination, so columns of one unit can be written one after another. The
 * functions at the end build such fields and treat neighbours with the same unit id as one stored
 * field. That works only while a unit's columns stay complete and side by side, which
 * SplitUnitProblem checks.
 */
#include "bit_range.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "cell_row.h"
#include "exception.h"

namespace recedit {

namespace {

std::uint64_t LowBits(unsigned count) {
  // Shifting a 64-bit value by 64 is undefined, so the full width is handled apart. LowBits(3) is
  // 7.
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

FieldTypeRow RowOf(const FieldCodec& c, const std::string& defaultText) {
  return {c.Type(),      c.Name(),      FieldKind::Integer, false,
          c.BigEndian(), c.MinLength(), c.MaxLength(),      defaultText.c_str(),
          c.Original(),  c.Letter(),    c.Meaning(),        c.ValueWord()};
}

std::string ShownOfZero(const DisplayFormat& format) {
  std::vector<char> scratch(DisplayRoom(format));
  // Copied into a string because the shown text may lie in scratch, which ends with this function.
  return std::string(ShowInteger(format, {1, false}, {}, scratch.data()));
}

}  // namespace

// The atomic counter gives threads distinct ids; it starts at 1, so 0 is not handed out at first.
std::uint64_t NewBitUnitId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// ShownZero has to be a base initialised before FieldCodec, whose row takes its text. Likewise
// range_ must be declared ahead of mask_, which is computed from the member, as the parameter has
// been moved from.
BitRangeCodec::BitRangeCodec(const FieldCodec& unitCodec, std::uint16_t unitLength, BitRange range,
                             DisplayFormat format)
    : ShownZero{ShownOfZero(format)},
      FieldCodec(RowOf(unitCodec, ShownZero::text)),
      unitCodec_(unitCodec),
      unitLength_(unitLength),
      range_(std::move(range)),
      format_(std::move(format)),
      mask_(LowBits(range_.width)) {}

IntegerShape BitRangeCodec::Shape() const {
  // Rounded up to whole bytes: 3 bits give 1, 12 bits give 2.
  return {static_cast<std::uint16_t>((range_.width + 7) / 8), false};
}

std::uint64_t BitRangeCodec::LoadUnit(const std::uint8_t* source) const {
  return LoadInteger(source, unitLength_, false, BigEndian()).magnitude;
}

void BitRangeCodec::StoreUnit(std::uint64_t value, std::uint8_t* dest) const {
  StoreInteger({false, value}, unitLength_, BigEndian(), dest);
}

std::optional<IntegerValue> BitRangeCodec::Read(std::string_view text) const {
  const auto value = ReadShown(format_, Shape(), text);
  // The shape is coarser than the range, so the width is checked here: 3 bits accept 7 but not 8,
  // though both fit a byte.
  if (!value || value->negative || value->magnitude > mask_) return std::nullopt;
  return value;
}

std::string BitRangeCodec::Shown(std::uint64_t value) const {
  std::vector<char> scratch(DisplayRoom(format_));
  return std::string(ShowInteger(format_, Shape(), {false, value & mask_}, scratch.data()));
}

std::size_t BitRangeCodec::DecodeRoom(std::uint16_t) const {
  // Room for the longest result of DecodeStored: the text, a zero and the raw unit.
  return DisplayRoom(format_) + 1 + unitLength_;
}

std::string_view BitRangeCodec::ShowUnit(std::uint64_t unit, char* scratch) const {
  // The shift binds before the mask: unit 0xB4 with shift 4 and width 3 gives 0xB, then 3.
  return ShowInteger(format_, Shape(), {false, unit >> range_.shift & mask_}, scratch);
}

std::string_view BitRangeCodec::Decode(const std::uint8_t* source, std::uint16_t,
                                       char* scratch) const {
  return ShowUnit(LoadUnit(source), scratch);
}

// Appends a zero and the raw unit when bits in range_.kept are set, so that Encode can restore
// them. A text of 1 character with a 2-byte unit becomes 4 bytes; without such bits the plain text
// is returned.
std::string_view BitRangeCodec::DecodeStored(const std::uint8_t* source, std::uint16_t,
                                             char* scratch) const {
  const std::uint64_t unit = LoadUnit(source);
  const std::string_view text = ShowUnit(unit, scratch);
  if ((unit & range_.kept) == 0) return text;
  // A label lives in the format, not in scratch.
  std::memmove(scratch, text.data(), text.size());
  scratch[text.size()] = '\0';
  std::memcpy(scratch + text.size() + 1, source, unitLength_);
  return {scratch, text.size() + 1 + unitLength_};
}

// The destination is read as well as written, so it must already hold the unit's bytes. Storing 5
// at shift 4, width 3 into 0xB4 clears 0x70, leaving 0x84, and ends as 0xD4.
void BitRangeCodec::Encode(std::string_view stored, std::uint16_t, std::uint8_t* dest) const {
  const std::string_view text = CellTextOf(stored);
  const auto value = Read(text);
  // Refuse must not return, because value is dereferenced below.
  if (!value) Refuse(text);
  std::uint64_t unit = LoadUnit(dest);
  unit = (unit & ~(mask_ << range_.shift)) | value->magnitude << range_.shift;
  // The tail is recognised by its length alone. Without it the kept bits stay as the destination
  // has them.
  if (stored.size() == text.size() + 1 + unitLength_) {
    const auto* kept = reinterpret_cast<const std::uint8_t*>(stored.data() + text.size() + 1);
    unit = (unit & ~range_.kept) | (LoadUnit(kept) & range_.kept);
  }
  StoreUnit(unit, dest);
}

bool BitRangeCodec::IsValue(std::string_view text, std::uint16_t) const {
  return Read(text).has_value();
}

bool BitRangeCodec::PrefixAllowed(std::string_view text, std::uint16_t) const {
  // A text that already reads as a number out of range is refused at once; the rest is judged as
  // the beginning of a value.
  if (const auto value = ReadShown(format_, Shape(), text);
      value && (value->negative || value->magnitude > mask_)) {
    return false;
  }
  return IsShownPrefix(format_, Shape(), text);
}

// Drops characters from the end until the rest is allowed: with 3 bits shown in decimal, 12
// becomes 1. An emptied text becomes the shown zero, but the result is true only if characters
// were dropped.
bool BitRangeCodec::KeepEdit(std::string& text, std::uint16_t length) const {
  bool refused = false;
  while (!text.empty() && !PrefixAllowed(text, length)) {
    text.pop_back();
    refused = true;
  }
  if (text.empty()) text = ShownZero::text;
  return refused;
}

bool BitRangeCodec::Fit(std::string& text, std::uint16_t, bool store) const {
  const auto value = ReadShown(format_, Shape(), text);
  if (!value) Refuse(text);
  const bool fits = !value->negative && value->magnitude <= mask_;
  if (!fits && store) {
    // Keeps the low bits, a negative number as its two's complement: in 3 bits 9 becomes 1 and -1
    // becomes 7. The result still reports that the value did not fit.
    text = Shown(value->negative ? 0 - value->magnitude : value->magnitude);
  }
  return !fits;
}

std::optional<IntegerValue> BitRangeCodec::IntegerOf(std::string_view text) const {
  // Read as 8 bytes wide, without the check against the range's own width that Read makes.
  return ReadShown(format_, {8, false}, text);
}

bool BitRangeCodec::HoldsAsItStands(std::string_view text, std::uint16_t) const {
  return Read(text).has_value();
}

bool BitRangeCodec::ConvertFrom(std::string& out, std::string_view source,
                                const FieldCodec&) const {
  const auto value = ReadShown(format_, {8, false}, source);
  // The output is filled even on failure: unreadable or negative sources give zero, larger ones
  // their low bits. In 3 bits 9 gives 1 and the result is false.
  out = Shown(value && !value->negative ? value->magnitude : 0);
  return value && !value->negative && value->magnitude <= mask_;
}

std::string BitRangeCodec::WidestText(std::uint16_t) const {
  // The largest value stands for the numbers; a label replaces it only when it has more bytes.
  std::string widest = Shown(mask_);
  for (const ValueLabel& label : format_.labels) {
    if (label.name.size() > widest.size()) widest = label.name;
  }
  return widest;
}

CellNumber BitRangeCodec::NumberOf(std::string_view text, std::uint16_t) const {
  const auto value = Read(text);
  return value ? IntegerCellNumber(*value, false) : CellNumber{};
}

std::string BitRangeCodec::Limits(std::string_view, std::string_view, std::uint16_t) const {
  return "0 to " + std::to_string(mask_) + " (" + std::to_string(range_.width) + " bits)";
}

FieldDesc BitRangeField(FieldType type, std::uint16_t length, BitRange range,
                        const DisplayFormat& format) {
  const FieldCodec* unit = CodecOf(type);
  if (unit == nullptr || unit->Kind() != FieldKind::Integer || length < 1 || length > 8) {
    throw Exception("bit ranges need an integer of 1 to 8 bytes");
  }
  // A range must end inside the unit: shift 14 and width 3 need 17 bits and are refused for 2
  // bytes.
  if (range.width < 1 || range.shift + range.width > 8 * length) {
    throw Exception("the bits of \"" + range.name + "\" lie beyond the unit's " +
                    std::to_string(8 * length));
  }
  if (const std::string misfit = FormatMisfit(format, (range.width + 7) / 8); !misfit.empty()) {
    throw Exception(misfit);
  }
  // The length is the whole unit's, as RecordBytes and the codec expect. The name has to be built
  // before the next statement moves range away.
  FieldDesc field{length, type, range.unit.empty() ? range.name : range.unit + "." + range.name};
  field.bits = std::make_shared<const BitRangeCodec>(*unit, length, std::move(range), format);
  return field;
}

bool SharesUnit(const FieldDesc& a, const FieldDesc& b) {
  return a.bits && b.bits && a.bits->Range().unitId == b.bits->Range().unitId;
}

// Counts a run of columns with one unit once: three ranges of a 2-byte unit followed by a 4-byte
// field make 6 bytes.
std::uint64_t RecordBytes(std::span<const FieldDesc> fields) {
  std::uint64_t bytes = 0;
  for (std::size_t j = 0; j < fields.size(); ++j) {
    if (j == 0 || !SharesUnit(fields[j - 1], fields[j])) bytes += fields[j].length;
  }
  return bytes;
}

// Turns table columns into the fields the file holds: the first column of a run stands for the
// unit, under the unit's name and as a plain integer.
std::vector<FieldDesc> StoredFields(std::span<const FieldDesc> fields) {
  std::vector<FieldDesc> stored;
  stored.reserve(fields.size());
  for (std::size_t j = 0; j < fields.size(); ++j) {
    if (j > 0 && SharesUnit(fields[j - 1], fields[j])) continue;
    FieldDesc field = fields[j];
    if (field.bits) {
      // The name is read through bits, so it is taken before bits is cleared.
      field.name = field.bits->Range().unit;
      field.bits = nullptr;
    }
    stored.push_back(std::move(field));
  }
  return stored;
}

// Returns an empty text when each unit's columns are adjacent and complete, otherwise the message
// for the first unit found split.
std::string SplitUnitProblem(std::span<const FieldDesc> fields) {
  struct Seen {
    std::size_t first;
    std::size_t count;
  };
  std::map<std::uint64_t, Seen> units;
  for (std::size_t j = 0; j < fields.size(); ++j) {
    if (!fields[j].bits) continue;
    const BitRange& r = fields[j].bits->Range();
    auto [it, fresh] = units.try_emplace(r.unitId, Seen{j, 0});
    // A unit seen before means j is at least 1, so fields[j - 1] exists.
    const bool apart = !fresh && !SharesUnit(fields[j - 1], fields[j]);
    ++it->second.count;
    const bool last = j + 1 == fields.size() || !SharesUnit(fields[j], fields[j + 1]);
    // The count is compared only at the end of a run, since before that it is still growing: 2 of
    // 3 columns followed by another field is a problem.
    if (apart || (last && it->second.count != r.unitColumns)) {
      const std::string unit = r.unit.empty() ? fields[it->second.first].name : r.unit;
      return "The bit ranges of " + unit +
             " share one storage unit: they stay side by side, and are deleted or converted "
             "only all together.";
    }
  }
  return {};
}

}  // namespace recedit
