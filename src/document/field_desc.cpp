#include "field_desc.h"

#include <algorithm>

#include "field_codec.h"

namespace recedit {

std::string TypeName(FieldType type) {
  const FieldCodec* codec = CodecOf(type);
  return codec ? codec->Name() : std::string();
}

bool SameShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameShape);
}

const char* DefaultCellText(const FieldDesc& field) {
  const FieldCodec* codec = CodecOf(field.Type);
  return codec ? codec->DefaultText() : "";
}

}  // namespace recedit
