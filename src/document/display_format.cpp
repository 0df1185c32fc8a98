/*
 * Shows integer fields in a chosen display format and reads such texts back to integers. A format
 * is first parsed from its words and checked against the field's length; after that ShowInteger
 * and ReadShown work as a pair, each picking the helper for the format's kind. A value that a kind
 * cannot show falls back to "#" and its decimal number, which reading accepts in every kind.
 * IsShownPrefix judges a text at each key, using the same readers where a value is complete and
 * looser shape checks where it is not. Helpers report failure by a null pointer or nullopt; only
 * parsing a format throws.
 */
#include "display_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <limits>
#include <utility>

#include "exception.h"

namespace recedit {

namespace {

namespace chr = std::chrono;

// One row links a kind to its word, searched by name when a format is parsed and by kind when it
// is written out.
struct KindName {
  DisplayKind kind;
  const char* name;
};
// DisplayFormatText uses the row it finds without checking for the end, so a new kind needs a row
// here. The order is also the one in which the error for an unknown format lists the names.
constexpr std::array kKindNames = {
    KindName{DisplayKind::Dec, "dec"},           KindName{DisplayKind::Hex, "hex"},
    KindName{DisplayKind::Oct, "oct"},           KindName{DisplayKind::Bin, "bin"},
    KindName{DisplayKind::Time, "time"},         KindName{DisplayKind::TimeMs, "time_ms"},
    KindName{DisplayKind::FileTime, "filetime"}, KindName{DisplayKind::DosDate, "dosdate"},
    KindName{DisplayKind::DosTime, "dostime"},   KindName{DisplayKind::Scale, "scale"},
    KindName{DisplayKind::Enum, "enum"},
};

// Digits a fixed-point or time text may have after its point, at most.
constexpr unsigned kMaxScaleDigits = 19;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length 8 is a case of its own because shifting a 64-bit number by 64 is undefined. A length of 2
// gives 0xFFFF.
std::uint64_t Mask(std::uint16_t length) {
  return length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
}

// 10^19 is the last power that fits 64 bits, which is why kMaxScaleDigits stops there.
std::uint64_t PowerOfTen(unsigned n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Sign and magnitude reach further than a signed 64-bit number both ways, so values outside it
// give nullopt.
std::optional<std::int64_t> AsInt64(IntegerValue v) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (!v.negative) {
    if (v.magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(v.magnitude);
  }
  // The negative side reaches one further, to a magnitude of 2^63. The subtraction is done
  // unsigned, where it wraps by rule, so that last value does not overflow.
  if (v.magnitude > kMax + 1) return std::nullopt;
  return static_cast<std::int64_t>(0 - v.magnitude);
}

// The cast comes before the negation, since negating the smallest signed number would overflow.
IntegerValue FromInt64(std::int64_t n) {
  return n < 0 ? IntegerValue{true, 0 - static_cast<std::uint64_t>(n)}
               : IntegerValue{false, static_cast<std::uint64_t>(n)};
}

// Plain division cuts towards zero, which would put moments before 1970 on the wrong day. Here -1
// / 86400 gives -1, so one second before 1970 falls on day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The unsigned digits of n in base, at least width of them, written at out; returns the end.
char* Digits(std::uint64_t n, unsigned base, unsigned width, char* out) {
  // 64 characters hold the binary digits of the largest number; width must not exceed that either.
  char buf[64];
  unsigned count = 0;
  // The body runs at least once, so 0 still yields one digit.
  do {
    buf[count++] = "0123456789ABCDEF"[n % base];
    n /= base;
  } while (n != 0);
  while (count < width) buf[count++] = '0';
  while (count > 0) *out++ = buf[--count];
  return out;
}

// n's decimal digits, at least width of them, written at out; returns the end. Apart from
// Digits, as times and fixed points show every cell's number in decimal.
char* DecimalDigits(std::uint64_t n, unsigned width, char* out) {
  // The largest 64-bit number has 20 decimal digits.
  char buf[20];
  const char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  for (auto count = static_cast<unsigned>(end - buf); width > count; --width) *out++ = '0';
  return std::copy(static_cast<const char*>(buf), end, out);
}

// The two digits of n (below 100) at out.
char* TwoDigits(unsigned n, char* out) {
  out[0] = static_cast<char>('0' + n / 10);
  out[1] = static_cast<char>('0' + n % 10);
  return out + 2;
}

// A number of exactly width decimal digits at text[pos].
std::optional<unsigned> Field(std::string_view text, std::size_t pos, std::size_t width) {
  // A text too short for the field is refused here, which lets callers index separators that lie
  // before a field already found.
  if (pos + width > text.size()) return std::nullopt;
  // No overflow check is made, so width must stay at 9 or below; the widest use is the 7 fraction
  // digits of a file time.
  unsigned n = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    n = n * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return n;
}

// Times: ticks per second, digits after the point, seconds from the epoch to 1970.
struct TimeUnit {
  std::int64_t ticksPerSecond;
  unsigned fractionDigits;
  std::int64_t epochTo1970;
};

// The fraction digits must match the ticks, 1000 with 3 and 10'000'000 with 7, because ShowTime
// prints the left-over ticks directly as the fraction. They must also match the fractions in
// TimePattern.
TimeUnit UnitOf(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::TimeMs:
      return {1000, 3, 0};
    case DisplayKind::FileTime:
      return {10'000'000, 7, 11'644'473'600};
    default:
      return {1, 0, 0};
  }
}

// The days from 1970 of the first and last day a time text can show (years 1 to 9999).
const chr::sys_days kFirstDay = chr::sys_days{chr::year{1} / 1 / 1};
const chr::sys_days kLastDay = chr::sys_days{chr::year{9999} / 12 / 31};

// Each half of the year goes through TwoDigits, so the year must lie between 0 and 9999. ShowTime
// checks its range first, and DOS dates end in 2107.
char* WriteDate(chr::year_month_day ymd, char* out) {
  const auto year = static_cast<unsigned>(static_cast<int>(ymd.year()));
  out = TwoDigits(year / 100, out);
  out = TwoDigits(year % 100, out);
  *out++ = '-';
  out = TwoDigits(static_cast<unsigned>(ymd.month()), out);
  *out++ = '-';
  return TwoDigits(static_cast<unsigned>(ymd.day()), out);
}

char* WriteClock(unsigned h, unsigned m, unsigned s, char* out) {
  out = TwoDigits(h, out);
  *out++ = ':';
  out = TwoDigits(m, out);
  *out++ = ':';
  return TwoDigits(s, out);
}

// True when text begins the shape of a date "dddd-dd-dd", a clock "dd:dd:dd" or both with a
// fraction: a digit wherever pattern has 'd', the pattern's own char elsewhere.
bool MatchesTemplate(std::string_view text, std::string_view pattern) {
  // The length check comes first because the loop indexes pattern by positions in text.
  if (text.size() > pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pattern[i] == 'd' ? !IsDigit(text[i]) : text[i] != pattern[i]) return false;
  }
  return true;
}

std::optional<chr::year_month_day> ReadDate(std::string_view text) {
  const auto y = Field(text, 0, 4), m = Field(text, 5, 2), d = Field(text, 8, 2);
  // The day field was found at positions 8 and 9, so the text has at least 10 characters before
  // positions 4 and 7 are looked at. Characters after the tenth are left for the caller to judge.
  if (!y || !m || !d || text[4] != '-' || text[7] != '-' || *y == 0) return std::nullopt;
  const chr::year_month_day ymd{chr::year{static_cast<int>(*y)}, chr::month{*m}, chr::day{*d}};
  // Refuses days the calendar does not have, such as 2023-02-30.
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

// Seconds of the day of "hh:mm:ss" at text[pos].
std::optional<unsigned> ReadClock(std::string_view text, std::size_t pos) {
  const auto h = Field(text, pos, 2), m = Field(text, pos + 3, 2), s = Field(text, pos + 6, 2);
  // As in ReadDate, the fields are tested before the colons so that both indexes lie inside the
  // text.
  if (!h || !m || !s || text[pos + 2] != ':' || text[pos + 5] != ':') return std::nullopt;
  if (*h > 23 || *m > 59 || *s > 59) return std::nullopt;
  return *h * 3600 + *m * 60 + *s;
}

// In milliseconds, -1 gives second -1 with fraction 999, then day -1 with 86399 seconds, so it
// shows as 1969-12-31 23:59:59.999. A null result means the time has no text, and ShowInteger then
// writes the marked number.
char* ShowTime(DisplayKind kind, IntegerValue value, char* out) {
  const TimeUnit unit = UnitOf(kind);
  const auto ticks = AsInt64(value);
  if (!ticks) return nullptr;
  // Most times count whole seconds: no division for them.
  const std::int64_t seconds =
      unit.ticksPerSecond == 1 ? *ticks : FloorDiv(*ticks, unit.ticksPerSecond);
  // As seconds are rounded down, this is never negative, even before the epoch.
  const std::int64_t fraction = *ticks - seconds * unit.ticksPerSecond;
  const std::int64_t since1970 = seconds - unit.epochTo1970;
  const std::int64_t days = FloorDiv(since1970, 86400);
  // Checked before anything is written, so that the year has four digits and ReadTime can take the
  // text back.
  if (days < kFirstDay.time_since_epoch().count() || days > kLastDay.time_since_epoch().count()) {
    return nullptr;
  }
  const auto ofDay = static_cast<unsigned>(since1970 - days * 86400);
  out = WriteDate(chr::year_month_day{chr::sys_days{chr::days{days}}}, out);
  *out++ = ' ';
  out = WriteClock(ofDay / 3600, ofDay / 60 % 60, ofDay % 60, out);
  if (unit.fractionDigits > 0) {
    *out++ = '.';
    out = DecimalDigits(static_cast<std::uint64_t>(fraction), unit.fractionDigits, out);
  }
  return out;
}

std::optional<IntegerValue> ReadTime(DisplayKind kind, std::string_view text) {
  const TimeUnit unit = UnitOf(kind);
  constexpr std::size_t kClockEnd = 19;  // "yyyy-mm-dd hh:mm:ss"
  // With at least 19 characters, the index 10 and the whole date and clock lie inside the text.
  if (text.size() < kClockEnd || text[10] != ' ') return std::nullopt;
  const auto date = ReadDate(text);
  const auto clock = ReadClock(text, 11);
  if (!date || !clock) return std::nullopt;
  std::int64_t fraction = 0;
  // The fraction may be left out, which means zero. Whole-second times allow no fraction digits,
  // so for them any point is refused.
  if (text.size() > kClockEnd) {
    const std::string_view digits = text.substr(kClockEnd + 1);
    if (text[kClockEnd] != '.' || digits.empty() || digits.size() > unit.fractionDigits) {
      return std::nullopt;
    }
    const auto n = Field(digits, 0, digits.size());
    if (!n) return std::nullopt;
    // Short fractions are filled up on the right: ".5" in milliseconds is 5 × 10^2 = 500 ticks.
    fraction = static_cast<std::int64_t>(*n) *
               static_cast<std::int64_t>(PowerOfTen(unit.fractionDigits - digits.size()));
  }
  const std::int64_t days = chr::sys_days{*date}.time_since_epoch().count();
  // The reverse of ShowTime: the fraction is added forward even before the epoch, so 23:59:59.999
  // on 1969-12-31 is -1 × 1000 + 999 = -1.
  const std::int64_t seconds = days * 86400 + *clock + unit.epochTo1970;
  std::int64_t ticks = 0;
  if (__builtin_mul_overflow(seconds, unit.ticksPerSecond, &ticks) ||
      __builtin_add_overflow(ticks, fraction, &ticks)) {
    return std::nullopt;
  }
  return FromInt64(ticks);
}

// These shapes must agree with what ShowTime, ShowDosDate and ShowDosTime write, since
// IsShownPrefix would otherwise refuse a shown text as soon as it is edited.
std::string_view TimePattern(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::TimeMs:
      return "dddd-dd-dd dd:dd:dd.ddd";
    case DisplayKind::FileTime:
      return "dddd-dd-dd dd:dd:dd.ddddddd";
    case DisplayKind::DosDate:
      return "dddd-dd-dd";
    case DisplayKind::DosTime:
      return "dd:dd:dd";
    default:
      return "dddd-dd-dd dd:dd:dd";
  }
}

// DOS dates: years since 1980 in bits 15-9, month in 8-5, day in 4-0.
char* ShowDosDate(IntegerValue value, char* out) {
  if (value.negative || value.magnitude > 0xFFFF) return nullptr;
  const auto v = static_cast<unsigned>(value.magnitude);
  // 0x5821 gives 44 years, month 1 and day 1, so 2024-01-01.
  const chr::year_month_day ymd{chr::year{1980 + static_cast<int>(v >> 9)},
                                chr::month{(v >> 5) & 15}, chr::day{v & 31}};
  // Month 0 or day 0 is no date, so a field of zeros shows as "#0".
  return ymd.ok() ? WriteDate(ymd, out) : nullptr;
}

std::optional<IntegerValue> ReadDosDate(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  const auto ymd = ReadDate(text);
  if (!ymd) return std::nullopt;
  const int year = static_cast<int>(ymd->year()) - 1980;
  // Seven bits hold the year, so the dates run from 1980 to 2107.
  if (year < 0 || year > 127) return std::nullopt;
  return IntegerValue{false, static_cast<std::uint64_t>(year) << 9 |
                                 static_cast<unsigned>(ymd->month()) << 5 |
                                 static_cast<unsigned>(ymd->day())};
}

// DOS times: hours in bits 15-11, minutes in 10-5, seconds / 2 in 4-0.
char* ShowDosTime(IntegerValue value, char* out) {
  if (value.negative || value.magnitude > 0xFFFF) return nullptr;
  const auto v = static_cast<unsigned>(value.magnitude);
  const unsigned h = v >> 11, m = (v >> 5) & 63, s = (v & 31) * 2;
  // The bits have room for hours to 31, minutes to 63 and seconds to 62; such values have no clock
  // text and show as a marked number.
  return h < 24 && m < 60 && s < 60 ? WriteClock(h, m, s, out) : nullptr;
}

std::optional<IntegerValue> ReadDosTime(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  const auto clock = ReadClock(text, 0);
  // Only even seconds can be stored. An odd one is refused rather than silently changed.
  if (!clock || *clock % 2 != 0) return std::nullopt;
  const unsigned h = *clock / 3600, m = *clock / 60 % 60, s = *clock % 60;
  // 12:34:56 gives 12 × 2048 + 34 × 32 + 28 = 25692.
  return IntegerValue{false, h << 11 | m << 5 | s / 2};
}

// The prefix letter must be lower case, as RadixDigits turns the typed letter to lower case before
// comparing.
struct Radix {
  unsigned base;
  const char* prefix;
};

Radix RadixOf(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::Hex:
      return {16, "0x"};
    case DisplayKind::Oct:
      return {8, "0o"};
    default:
      return {2, "0b"};
  }
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than every base, so ReadRadix refuses the character by its ordinary range check.
  return 99;
}

// The digits after an optional prefix ("0x", either case).
std::string_view RadixDigits(std::string_view text, Radix radix) {
  // Only the radix's own letter counts as a prefix: in hex, "0b1" is three digits and reads as
  // 0xB1.
  if (text.size() >= 2 && text[0] == '0' && (text[1] | 0x20) == radix.prefix[1]) {
    return text.substr(2);
  }
  return text;
}

// The field's bits of digits; nullopt for a digit outside the base or more bits than the field's.
std::optional<std::uint64_t> ReadRadix(std::string_view digits, Radix radix, std::uint16_t length) {
  std::uint64_t n = 0;
  for (const char c : digits) {
    const int d = DigitValue(c);
    if (d >= static_cast<int>(radix.base)) return std::nullopt;
    // Tests n * base + d against the mask without computing it, as that could overflow. In one
    // byte, "FF" passes its second digit because 15 is not above (255 - 15) / 16 = 15; a third
    // digit finds n at 255 and fails.
    if (n > (Mask(length) - static_cast<unsigned>(d)) / radix.base) return std::nullopt;
    n = n * radix.base + static_cast<unsigned>(d);
  }
  return n;
}

// A field's bits as its value: a signed field's top bit makes it negative.
IntegerValue FromBits(std::uint64_t bits, IntegerShape shape) {
  const std::uint64_t mask = Mask(shape.length);
  const std::uint64_t top = (mask >> 1) + 1;
  // In a signed byte, 0xFF gives (255 - 255) + 1 = 1, so -1, and 0x80 gives 127 + 1, so -128. The
  // magnitude is unsigned, so the lowest value fits at 8 bytes too.
  if (shape.isSigned && (bits & top) != 0) return {true, ((mask - bits) & mask) + 1};
  return {false, bits};
}

// The two's complement pattern, the reverse of FromBits: -1 in two bytes is 0xFFFF. Bits above the
// field are cut off.
std::uint64_t BitsOf(IntegerValue value, std::uint16_t length) {
  return (value.negative ? 0 - value.magnitude : value.magnitude) & Mask(length);
}

// n's whole and fractional parts at scale digits: the common scales divide by a constant, which
// costs a multiplication rather than a division.
std::pair<std::uint64_t, std::uint64_t> SplitScaled(std::uint64_t n, unsigned scale) {
  switch (scale) {
    case 1:
      return {n / 10, n % 10};
    case 2:
      return {n / 100, n % 100};
    case 3:
      return {n / 1000, n % 1000};
    case 4:
      return {n / 10000, n % 10000};
    default: {
      const std::uint64_t unit = PowerOfTen(scale);
      return {n / unit, n % unit};
    }
  }
}

char* ShowScaled(IntegerValue value, unsigned scale, char* out) {
  const auto [whole, fraction] = SplitScaled(value.magnitude, scale);
  // The sign is written apart from the whole part, which may be 0: -5 at scale 2 shows as "-0.05".
  if (value.negative && value.magnitude != 0) *out++ = '-';
  out = DecimalDigits(whole, 1, out);
  *out++ = '.';
  // The fraction is padded on the left to the full scale; without that, 105 at scale 2 would read
  // "1.5".
  return DecimalDigits(fraction, scale, out);
}

// "-" (signed only), digits, "." and at most scale digits; complete needs a digit before the
// point.
std::optional<IntegerValue> ReadScaled(std::string_view text, unsigned scale, bool isSigned,
                                       bool complete) {
  IntegerValue value;
  // In an unsigned field the "-" stays in the text and fails the digit check below.
  if (!text.empty() && text.front() == '-' && isSigned) {
    value.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // More fraction digits than the scale are refused, not rounded. A point with nothing after it is
  // accepted, so "1." reads as 1.
  if (fraction.size() > scale || (complete && whole.empty())) return std::nullopt;
  const auto allDigits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), IsDigit);
  };
  if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : whole) {
    if (__builtin_mul_overflow(n, 10u, &n) || __builtin_add_overflow(n, c - '0', &n)) {
      return std::nullopt;
    }
  }
  std::uint64_t frac = 0;
  for (const char c : fraction) frac = frac * 10 + static_cast<unsigned>(c - '0');
  // "1.5" at scale 2 makes this 5 × 10 = 50, and the sum below 1 × 100 + 50 = 150. The result
  // stays below 10^scale and so fits 64 bits unchecked.
  frac *= PowerOfTen(scale - static_cast<unsigned>(fraction.size()));
  if (__builtin_mul_overflow(n, PowerOfTen(scale), &n) || __builtin_add_overflow(n, frac, &n)) {
    return std::nullopt;
  }
  value.magnitude = n;
  return value;
}

bool IsLabelName(std::string_view name) {
  // A name starting this way could be taken for a number or for the marked form, which ReadShown
  // tries before the labels.
  if (name.empty() || IsDigit(name[0]) || name[0] == '-' || name[0] == '+' || name[0] == '#') {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    // Compared as unsigned, so bytes from 0x80 up, as in UTF-8 names, pass where char is signed.
    // Blanks and "=" are kept out because they separate the words and parts of a format's text.
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b != 0x7f && c != '=';
  });
}

// "#<decimal>": the number as it stands, in every format.
std::optional<IntegerValue> ReadMarked(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  return ParseInteger(text.substr(1));
}

bool IsMarkedPrefix(std::string_view text) {
  if (text.empty() || text.front() != '#') return false;
  text.remove_prefix(1);
  // A lone "#" or "#-" is no number yet but can become one with the next key.
  return text.empty() || text == "-" || ParseInteger(text).has_value();
}

}  // namespace

bool IsDisplayFormatName(std::string_view word) {
  return std::any_of(kKindNames.begin(), kKindNames.end(),
                     [&](const KindName& k) { return word == k.name; });
}

// The first word picks the kind; "scale" then takes one number, "enum" one or more labels, and the
// other kinds nothing. No words at all give the default format, and anything else that does not
// match throws.
DisplayFormat ParseDisplayFormat(std::span<const std::string_view> words) {
  DisplayFormat format;
  if (words.empty()) return format;
  const auto named = std::find_if(kKindNames.begin(), kKindNames.end(),
                                  [&](const KindName& k) { return words[0] == k.name; });
  if (named == kKindNames.end()) {
    std::string known;
    for (const KindName& k : kKindNames) known += std::string(known.empty() ? "" : ", ") + k.name;
    throw Exception("unknown display format \"" + std::string(words[0]) + "\" (known: " + known +
                    ")");
  }
  format.kind = named->kind;
  const std::span<const std::string_view> rest = words.subspan(1);
  if (format.kind == DisplayKind::Scale) {
    unsigned digits = 0;
    const std::string_view word = rest.empty() ? std::string_view{} : rest[0];
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), digits);
    // The end pointer is compared too, as from_chars stops quietly at the first character that is
    // no digit: "2x" would otherwise pass as 2.
    if (rest.size() != 1 || ec != std::errc{} || ptr != word.data() + word.size() || digits < 1 ||
        digits > kMaxScaleDigits) {
      throw Exception("\"scale\" takes one number of digits after the point, 1 to " +
                      std::to_string(kMaxScaleDigits));
    }
    format.scale = static_cast<std::uint8_t>(digits);
    return format;
  }
  if (format.kind == DisplayKind::Enum) {
    if (rest.empty()) throw Exception("\"enum\" takes labels: enum off=0 on=1");
    for (const std::string_view word : rest) {
      const std::size_t eq = word.find('=');
      const std::string_view name = word.substr(0, eq);
      const auto value =
          eq == std::string_view::npos ? std::nullopt : ParseInteger(word.substr(eq + 1));
      if (!value || !IsLabelName(name)) {
        throw Exception(
            "bad label \"" + std::string(word) +
            "\": a label is name=number, the name not starting with a digit, sign or #");
      }
      for (const ValueLabel& l : format.labels) {
        // Showing looks a label up by value and reading by name, each taking the first match. With
        // a=1 and b=1, a typed "b" would come back as "a".
        if (l.name == name || l.value == *value) {
          throw Exception("the label \"" + std::string(word) + "\" repeats a name or a value");
        }
      }
      // The words are only views, so the format keeps its own copy of the name.
      format.labels.push_back({std::string(name), *value});
    }
    return format;
  }
  if (!rest.empty()) {
    throw Exception("the format \"" + std::string(words[0]) + "\" takes nothing after it, not \"" +
                    std::string(rest[0]) + "\"");
  }
  return format;
}

// Writes the words that ParseDisplayFormat takes, separated by spaces, such as "scale 2" or "enum
// off=0 on=1". A plain format gives an empty text.
std::string DisplayFormatText(const DisplayFormat& format) {
  if (format.Plain()) return {};
  const auto named = std::find_if(kKindNames.begin(), kKindNames.end(),
                                  [&](const KindName& k) { return format.kind == k.kind; });
  std::string text = named->name;
  if (format.kind == DisplayKind::Scale) text += " " + std::to_string(format.scale);
  for (const ValueLabel& l : format.labels) {
    char buf[kIntegerTextRoom];
    text.append(" ").append(l.name).append("=").append(FormatInteger(l.value, buf));
  }
  return text;
}

// An empty result means that the format suits the field; otherwise it is the message. The 8-byte
// limit matches the 64-bit masks and magnitudes used throughout.
std::string FormatMisfit(const DisplayFormat& format, std::uint16_t length) {
  if (length < 1 || length > 8) return "a display format needs an integer of 1 to 8 bytes";
  if (format.kind == DisplayKind::FileTime && length != 8) return "filetime needs 8 bytes";
  if ((format.kind == DisplayKind::DosDate || format.kind == DisplayKind::DosTime) && length != 2) {
    return DisplayFormatText(format) + " needs 2 bytes";
  }
  return {};
}

std::size_t DisplayRoom(const DisplayFormat& format) {
  std::size_t room = 72;  // "0b" and 64 digits; every number and time fits too
  for (const ValueLabel& l : format.labels) room = std::max(room, l.name.size());
  return room;
}

// scratch needs DisplayRoom(format) characters. The returned view points into scratch or, for a
// label, into the format itself, so both must outlive it.
std::string_view ShowInteger(const DisplayFormat& format, IntegerShape shape, IntegerValue value,
                             char* scratch) {
  char* end = nullptr;
  switch (format.kind) {
    case DisplayKind::Dec:
      break;
    case DisplayKind::Hex:
    case DisplayKind::Oct:
    case DisplayKind::Bin: {
      const Radix radix = RadixOf(format.kind);
      scratch[0] = radix.prefix[0];
      scratch[1] = radix.prefix[1];
      // Works on the field's bits, not the signed value: -1 in two bytes shows as 0xFFFF. Leading
      // zeros are not written.
      end = Digits(BitsOf(value, shape.length), radix.base, 1, scratch + 2);
      break;
    }
    case DisplayKind::Time:
    case DisplayKind::TimeMs:
    case DisplayKind::FileTime:
      end = ShowTime(format.kind, value, scratch);
      break;
    case DisplayKind::DosDate:
      end = ShowDosDate(value, scratch);
      break;
    case DisplayKind::DosTime:
      end = ShowDosTime(value, scratch);
      break;
    case DisplayKind::Scale:
      end = ShowScaled(value, format.scale, scratch);
      break;
    case DisplayKind::Enum:
      for (const ValueLabel& l : format.labels) {
        if (l.value == value) return l.name;
      }
      // A number without a label needs no "#", because ReadShown tries a plain number after the
      // labels.
      return FormatInteger(value, scratch);
  }
  if (end != nullptr) return {scratch, static_cast<std::size_t>(end - scratch)};
  if (format.Plain()) return FormatInteger(value, scratch);
  // Reached when the kind's helper returned null, for example for a DOS date with month 0.
  scratch[0] = '#';
  const std::string_view digits = FormatInteger(value, scratch + 1);
  return {scratch, digits.size() + 1};
}

// Takes back whatever ShowInteger writes. Apart from the radix kinds, it does not check that the
// value fits the field; IsShownPrefix does that with IntegerFits.
std::optional<IntegerValue> ReadShown(const DisplayFormat& format, IntegerShape shape,
                                      std::string_view text) {
  if (const auto marked = ReadMarked(text)) return marked;
  switch (format.kind) {
    case DisplayKind::Dec:
      return ParseInteger(text);
    case DisplayKind::Hex:
    case DisplayKind::Oct:
    case DisplayKind::Bin: {
      const Radix radix = RadixOf(format.kind);
      const std::string_view digits = RadixDigits(text, radix);
      // A bare "0x" ends up here with no digits, and ReadRadix would read that as 0.
      if (digits.empty()) return std::nullopt;
      const auto bits = ReadRadix(digits, radix, shape.length);
      if (!bits) return std::nullopt;
      // The typed bits become the field's value, so 0xFF in a signed byte reads as -1.
      return FromBits(*bits, shape);
    }
    case DisplayKind::Time:
    case DisplayKind::TimeMs:
    case DisplayKind::FileTime:
      return ReadTime(format.kind, text);
    case DisplayKind::DosDate:
      return ReadDosDate(text);
    case DisplayKind::DosTime:
      return ReadDosTime(text);
    case DisplayKind::Scale:
      return ReadScaled(text, format.scale, shape.isSigned, true);
    case DisplayKind::Enum:
      for (const ValueLabel& l : format.labels) {
        if (l.name == text) return l.value;
      }
      return ParseInteger(text);
  }
  return std::nullopt;
}

bool IsShownPrefix(const DisplayFormat& format, IntegerShape shape, std::string_view text) {
  // An empty text must pass, or a cell could not be cleared before typing a new value.
  if (text.empty() || IsMarkedPrefix(text)) return true;
  // A whole value the field cannot hold (a time past its range, a scaled number too large) is
  // refused at its key: at the edit's end it would lose its high bytes.
  if (const auto value = ReadShown(format, shape, text);
      value && !IntegerFits(*value, shape.length, shape.isSigned)) {
    return false;
  }
  switch (format.kind) {
    case DisplayKind::Dec:
      return IsIntegerPrefix(text, shape.length, shape.isSigned);
    case DisplayKind::Hex:
    case DisplayKind::Oct:
    case DisplayKind::Bin: {
      const Radix radix = RadixOf(format.kind);
      if (text == "0") return true;
      // Unlike in ReadShown, a prefix without digits is fine here, since digits may still follow.
      return ReadRadix(RadixDigits(text, radix), radix, shape.length).has_value();
    }
    case DisplayKind::Time:
    case DisplayKind::TimeMs:
    case DisplayKind::FileTime:
    case DisplayKind::DosDate:
    case DisplayKind::DosTime:
      // Only the shape is checked, so "2024-13" passes while typing; ReadTime or ReadDosDate
      // refuses the finished text.
      return MatchesTemplate(text, TimePattern(format.kind));
    case DisplayKind::Scale:
      // The last argument allows a missing whole part, so ".5" passes here although ReadShown
      // refuses it.
      return (text == "-" && shape.isSigned) ||
             ReadScaled(text, format.scale, shape.isSigned, false).has_value();
    case DisplayKind::Enum:
      // A text may still grow into a label or into a plain number, so either is enough.
      return std::any_of(format.labels.begin(), format.labels.end(),
                         [&](const ValueLabel& l) { return l.name.starts_with(text); }) ||
             IsIntegerPrefix(text, shape.length, shape.isSigned);
  }
  return false;
}

}  // namespace recedit
