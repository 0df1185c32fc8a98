/*
 * Turns one field of a raw record into an SQLite result. The constructor asks the field's codec
 * once for its kind, sign and byte order; Result then uses those cached answers for each row.
 * DeclaredType gives the matching column type, from the same cached kind. Text results pass
 * through scratch_ and text_, which the next call overwrites, so SQLite is told to copy them.
 */
#include "field_value.h"

#include <bit>
#include <climits>

#include "bit_range.h"
#include "integer_field.h"
#include "latin1_text.h"

namespace recedit::sql {

FieldValue::FieldValue(const RecordLayout::Field& field)
    : field_(field), scratch_(std::make_unique<char[]>(field.ScratchSize())) {
  const FieldCodec& codec = *field.codec;
  isSigned_ = codec.IsSigned();
  // Null unless the codec is a bit range; Result tests this to choose how an integer is read.
  bits_ = dynamic_cast<const BitRangeCodec*>(&codec);
  bigEndian_ = codec.BigEndian();
  switch (codec.Kind()) {
    case FieldKind::Integer:
      kind_ = Kind::Integer;
      break;
    case FieldKind::Float:
      kind_ = Kind::Float;
      break;
    case FieldKind::Bytes:
      kind_ = Kind::Blob;
      break;
    case FieldKind::Decimal:
      kind_ = Kind::Decimal;
      break;
    case FieldKind::String:
      kind_ = Kind::Text;
      break;
  }
}

const char* FieldValue::DeclaredType() const {
  switch (kind_) {
    case Kind::Integer:
      return "INTEGER";
    case Kind::Float:
      // Both names give the column REAL affinity; the separate one lets QueryRows recognise a
      // 4-byte float by its declared type.
      return field_.length == 4 ? kSingleFloatType : "DOUBLE";
    case Kind::Blob:
      return "BLOB";
    case Kind::Decimal:
      // Numeric affinity: comparisons with numbers compare values; the value itself stays exact.
      return "DECIMAL";
    case Kind::Text:
      break;
  }
  return "TEXT";
}

void FieldValue::Result(sqlite3_context* ctx, const std::uint8_t* record) const {
  const std::uint8_t* source = record + field_.offset;
  switch (kind_) {
    case Kind::Integer: {
      // A bit range's value is its bits alone.
      const IntegerValue v = bits_ ? IntegerValue{false, bits_->ValueOf(source)}
                                   : LoadInteger(source, field_.length, isSigned_, bigEndian_);
      // For -5 the magnitude is 5: 0 - 5 wraps to 2^64 - 5 in unsigned arithmetic, which converts
      // to -5.
      if (v.negative) {
        // Two's complement of the magnitude: -2^63 included.
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(0 - v.magnitude));
      } else if (v.magnitude <= static_cast<std::uint64_t>(LLONG_MAX)) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v.magnitude));
      } else {
        // 2^63 is the first value to arrive here, one above what SQLite's signed integer can hold.
        const std::string_view text = FormatInteger(v, scratch_.get());
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      return;
    }
    case Kind::Float: {
      // Loaded as an unsigned integer to put the bytes in order without changing a bit; the casts
      // below reinterpret the pattern, so 0x3F800000 becomes 1.0.
      const std::uint64_t bits = LoadInteger(source, field_.length, false, bigEndian_).magnitude;
      const double value =
          field_.length == 4
              ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
              : std::bit_cast<double>(bits);
      sqlite3_result_double(ctx, value);
      return;
    }
    case Kind::Blob:
      sqlite3_result_blob(ctx, source, field_.length, SQLITE_TRANSIENT);
      return;
    case Kind::Decimal:
    case Kind::Text: {
      const std::string_view decoded = field_.Decode(source, scratch_.get());
      const std::string_view text = Latin1AsUtf8(decoded, text_);
      sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      return;
    }
  }
}

}  // namespace recedit::sql
