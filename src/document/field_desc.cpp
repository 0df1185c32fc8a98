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

bool SameStoredShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const FieldDesc& x, const FieldDesc& y) {
        return x.Length == y.Length && StoredTypeCode(x.Type) == StoredTypeCode(y.Type);
      });
}

const char* DefaultCellText(const FieldDesc& field) {
  const FieldCodec* codec = CodecOf(field.Type);
  return codec ? codec->DefaultText() : "";
}

}  // namespace recedit
