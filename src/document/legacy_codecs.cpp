/*
 * Keeps one codec for each packed, zoned and padded-text type, in a table keyed by type code. The
 * first lookup builds the whole table, and later ones only read it. The functions that make types
 * map equivalent parameters to one form, so that a lookup meets the code under which the codec was
 * added.
 */
#include <memory>
#include <unordered_map>

#include "codec_rows.h"
#include "decimal_codec.h"

namespace recedit {

namespace {

using CodecTable = std::unordered_map<std::uint16_t, std::unique_ptr<FieldCodec>>;

void Add(CodecTable& table, std::unique_ptr<FieldCodec> codec) {
  // The code is read before the pointer is moved into the table.
  const std::uint16_t code = TypeCode(codec->Type());
  table.emplace(code, std::move(codec));
}

// Every code of the legacy types, made once: the codecs are shared by every thread.
const CodecTable& LegacyCodecs() {
  static const CodecTable table = [] {
    CodecTable t;
    for (int scale = kMinScale; scale <= kMaxScale; ++scale) {
      for (const bool isSigned : {true, false}) {
        Add(t, MakeDecimalCodec(PackedType(scale, isSigned)));
        for (const CodePage page : {CodePage::Ascii, CodePage::Ibm037}) {
          for (const SignPlace sign : {SignPlace::TrailingZone, SignPlace::LeadingZone,
                                       SignPlace::TrailingByte, SignPlace::LeadingByte}) {
            // Without a sign its place means nothing: ZonedType would turn the other places into
            // this one and repeat the same code.
            if (!isSigned && sign != SignPlace::TrailingZone) continue;
            Add(t, MakeDecimalCodec(ZonedType(scale, isSigned, sign, page)));
          }
        }
      }
    }
    Add(t, MakePaddedTextCodec(FieldType::SpacedText));
    for (const CodePage page : {CodePage::Ibm037, CodePage::Ibm1047, CodePage::Ibm500}) {
      Add(t, MakePaddedTextCodec(EbcdicTextType(page)));
    }
    return t;
  }();
  return table;
}

}  // namespace

FieldType PackedType(int scale, bool isSigned) {
  return WithParams(FieldType::Packed, {scale, isSigned, SignPlace::TrailingZone, CodePage::Ascii});
}

FieldType ZonedType(int scale, bool isSigned, SignPlace sign, CodePage page) {
  // The digits and signs are the same in every EBCDIC page.
  return WithParams(FieldType::Zoned,
                    {scale, isSigned, isSigned ? sign : SignPlace::TrailingZone,
                     page == CodePage::Ascii ? CodePage::Ascii : CodePage::Ibm037});
}

FieldType EbcdicTextType(CodePage page) {
  // Page 037 is recorded as CodePage::Ascii, and MakePaddedTextCodec turns that back into 037.
  return WithParams(FieldType::Ebcdic, {0, true, SignPlace::TrailingZone,
                                        page == CodePage::Ibm037 ? CodePage::Ascii : page});
}

const FieldCodec* LegacyCodecOf(FieldType type) {
  const auto& table = LegacyCodecs();
  const auto it = table.find(TypeCode(type));
  // Null for a type the table lacks, such as one with a scale outside the range of the loop. The
  // table owns the codec.
  return it == table.end() ? nullptr : it->second.get();
}

// These dereference the lookup unchecked, so the plain types must stay among those the table is
// filled with.
const FieldCodec& PackedCodec() { return *LegacyCodecOf(FieldType::Packed); }
const FieldCodec& ZonedCodec() { return *LegacyCodecOf(FieldType::Zoned); }
const FieldCodec& SpacedTextCodec() { return *LegacyCodecOf(FieldType::SpacedText); }
const FieldCodec& EbcdicCodec() { return *LegacyCodecOf(FieldType::Ebcdic); }

}  // namespace recedit
