#pragma once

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

}  // namespace recedit
