/*
 * Converts between the words of a bit-range unit and its columns. Reading takes two passes: the
 * first places each range and gathers the bits in use, the second builds the columns, because each
 * one carries facts about the whole unit. Writing also looks at all columns first, since whether a
 * gap can be written as an unnamed range depends on columns that come later.
 */
#include "layout_bits.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "bit_range.h"
#include "exception.h"
#include "formatted_codec.h"

namespace recedit {
namespace {

// The whole word must be digits. The limit of 64 also keeps the sum of a shift and a width far
// from overflow.
std::optional<unsigned> Number(std::string_view digits) {
  unsigned n = 0;
  const char* last = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), last, n);
  if (digits.empty() || ec != std::errc{} || ptr != last || n > 64) return std::nullopt;
  return n;
}

struct RangeWord {
  std::string_view name;
  std::optional<unsigned> at;
  unsigned width;
};

// "name:W", "name@N:W" or ":W"; nullopt for a word that is none (a format's word).
std::optional<RangeWord> ReadRangeWord(std::string_view word) {
  // A word with "=" belongs to a format, such as an enum's "on=1", even if it has a colon.
  const std::size_t colon = word.rfind(':');
  if (colon == std::string_view::npos || word.find('=') != std::string_view::npos) {
    return std::nullopt;
  }
  const auto width = Number(word.substr(colon + 1));
  if (!width) return std::nullopt;
  RangeWord range{word.substr(0, colon), std::nullopt, *width};
  if (const std::size_t at = range.name.rfind('@'); at != std::string_view::npos) {
    // When no number follows the "@", it stays part of the name.
    if (const auto shift = Number(range.name.substr(at + 1))) {
      range.at = shift;
      range.name = range.name.substr(0, at);
    }
  }
  return range;
}

// The format words are views into the caller's words, parsed only in the second pass.
struct Pending {
  BitRange range;
  std::vector<std::string_view> format;
};

}  // namespace

bool IsBitsWord(std::string_view word) { return word == "bits"; }

std::vector<FieldDesc> ParseBitRanges(const FieldDesc& unit,
                                      std::span<const std::string_view> words) {
  const unsigned unitBits = 8u * unit.length;
  std::vector<Pending> ranges;
  unsigned next = 0;
  unsigned declared = 0;
  std::uint64_t shown = 0;
  for (const std::string_view word : words) {
    const auto range = ReadRangeWord(word);
    if (!range) {
      // A format word needs a named range before it to belong to.
      if (ranges.empty() || ranges.back().range.name.empty()) {
        throw Exception("\"" + std::string(word) +
                        "\" is no bit range: a range is name:bits, name@first:bits or :bits");
      }
      ranges.back().format.push_back(word);
      continue;
    }
    const unsigned shift = range->at.value_or(next);
    // With a width of at least 1 and the end within the unit, the shift is below the unit's bit
    // count, which the mask below relies on. Width 64 has its own case there, since shifting a
    // 64-bit value by 64 is undefined.
    if (range->width == 0 || shift + range->width > unitBits) {
      throw Exception("the range \"" + std::string(word) + "\" does not fit the unit's " +
                      std::to_string(unitBits) + " bits");
    }
    const std::uint64_t mask =
        (range->width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << range->width) - 1) << shift;
    // Only named ranges enter shown and are tested for overlap; the bits of an unnamed one end up
    // in kept unless a named range shows them.
    if (!range->name.empty() && (shown & mask) != 0) {
      throw Exception("the range \"" + std::string(word) + "\" overlaps another");
    }
    // The next range follows this one, not the highest so far: after "a@8:4 b@0:2", "c:1" lands on
    // bit 2 while declared stays 12.
    next = shift + range->width;
    declared = std::max(declared, next);
    if (range->name.empty()) {
      ranges.push_back({});  // formats after an unnamed range are refused
      continue;
    }
    shown |= mask;
    BitRange r;
    r.unit = unit.name;
    r.name = std::string(range->name);
    r.shift = static_cast<std::uint8_t>(shift);
    r.width = static_cast<std::uint8_t>(range->width);
    ranges.push_back({std::move(r), {}});
  }
  std::erase_if(ranges, [](const Pending& p) { return p.range.name.empty(); });
  if (ranges.empty()) throw Exception("\"bits\" needs at least one named range: bits mode:3");
  // For a 2-byte unit with "mode:3 dirty:1 :4 level:8", shown is 0xFF0F, so kept becomes 0x00F0.
  const std::uint64_t unitMask =
      unitBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << unitBits) - 1;
  const std::uint64_t id = NewBitUnitId();
  std::vector<FieldDesc> columns;
  for (Pending& p : ranges) {
    p.range.declared = static_cast<std::uint8_t>(declared);
    p.range.kept = unitMask & ~shown;
    p.range.unitId = id;
    p.range.unitColumns = static_cast<std::uint16_t>(ranges.size());
    // Copied before the range is moved away, as the handler below still needs the name.
    const std::string name = p.range.name;
    try {
      columns.push_back(
          BitRangeField(unit.type, unit.length, std::move(p.range), ParseDisplayFormat(p.format)));
    } catch (const Exception& e) {
      throw Exception(name + ": " + e.what());
    }
  }
  return columns;
}

// Needs at least one column, and bits set on each of them.
std::string BitRangesText(std::span<const FieldDesc> unitColumns) {
  // The bits from one position up to, but not including, another: 3 to 8 gives 0xF8.
  const auto bitsBetween = [](unsigned from, unsigned to) {
    const auto below = [](unsigned n) {
      return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    };
    return below(to) & ~below(from);
  };
  std::uint64_t shown = 0;
  unsigned highest = 0;
  for (const FieldDesc& f : unitColumns) {
    const BitRange& r = f.bits->Range();
    shown |= bitsBetween(r.shift, r.shift + r.width);
    highest = std::max(highest, r.shift + r.width + 0u);
  }
  std::string text = "bits";
  unsigned next = 0;
  for (const FieldDesc& f : unitColumns) {
    const BitRange& r = f.bits->Range();
    // A gap no other range fills reads back as an unnamed range; anything else gives its place.
    const bool gapIsUnnamed = r.shift > next && (shown & bitsBetween(next, r.shift)) == 0;
    // With mode in bits 0 to 2, dirty in 3 and level from 8, next is 4 when level is reached and
    // nothing shows bits 4 to 7, so " :4" is written.
    if (gapIsUnnamed) text += " :" + std::to_string(r.shift - next);
    text += " " + r.name;
    if (r.shift != next && !gapIsUnnamed) text += "@" + std::to_string(r.shift);
    text += ":" + std::to_string(r.width);
    if (const std::string format = DisplayFormatText(f); !format.empty()) text += " " + format;
    next = r.shift + r.width;
  }
  const unsigned declared = unitColumns.front().bits->Range().declared;
  // Declared bits above the last named range are written as well, or reading back would give a
  // smaller declared. If the last column is not the highest, the place is given: "a@4:2 b@0:2"
  // with 8 declared ends in " @6:2".
  if (declared > highest) {
    text += (highest == next ? " :" : " @" + std::to_string(highest) + ":") +
            std::to_string(declared - highest);
  }
  return text;
}

}  // namespace recedit
