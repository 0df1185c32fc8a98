#pragma once

#include <memory>

#include "field_codec.h"

namespace recedit {

// The codec objects, one per type; CodecOf and Codecs hand them out.
[[nodiscard]] const FieldCodec& AsciizCodec();
[[nodiscard]] const FieldCodec& UnsignedCodec();
[[nodiscard]] const FieldCodec& SignedCodec();
[[nodiscard]] const FieldCodec& UnsignedBECodec();
[[nodiscard]] const FieldCodec& SignedBECodec();
[[nodiscard]] const FieldCodec& FloatCodec();
[[nodiscard]] const FieldCodec& FloatBECodec();
[[nodiscard]] const FieldCodec& HexCodec();
[[nodiscard]] const FieldCodec& PackedCodec();
[[nodiscard]] const FieldCodec& ZonedCodec();
[[nodiscard]] const FieldCodec& SpacedTextCodec();
[[nodiscard]] const FieldCodec& EbcdicCodec();

// The legacy types' codecs, one per code of theirs, parameters included; null for other codes.
[[nodiscard]] const FieldCodec* LegacyCodecOf(FieldType type);
// New codecs of a legacy type's code; LegacyCodecOf hands out the ones made once.
[[nodiscard]] std::unique_ptr<FieldCodec> MakeDecimalCodec(FieldType type);
[[nodiscard]] std::unique_ptr<FieldCodec> MakePaddedTextCodec(FieldType type);

}  // namespace recedit
