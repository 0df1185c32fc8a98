/*
 * Answers questions about field descriptors, taking names and default texts from the codecs and
 * tolerating types that have none.
 */
#include "field_desc.h"

#include <algorithm>

#include "field_codec.h"
#include "formatted_codec.h"

namespace recedit {

std::string TypeName(FieldType type) {
  const FieldCodec* codec = CodecOf(type);
  return codec ? codec->Name() : std::string();
}

bool FieldDesc::operator==(const FieldDesc& other) const {
  // A null format compares as a default DisplayFormat.
  const auto formatOf = [](const FieldDesc& d) {
    return d.format ? d.format->Format() : DisplayFormat{};
  };
  return Length == other.length && Type == other.type && Name == other.name &&
         formatOf(*this) == formatOf(other);
}

bool SameShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameShape);
}

bool SameStoredShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const FieldDesc& x, const FieldDesc& y) {
        // Packed fields of scale 0 and 2 match here, both stored as 22. Codes outside the legacy
        // types are compared whole, so an unknown 34 does not pass for 2.
        return x.length == y.length && StoredTypeCode(x.type) == StoredTypeCode(y.type);
      });
}

const char* DefaultCellText(const FieldDesc& field) {
  const FieldCodec* codec = CodecOf(field);
  return codec ? codec->DefaultText() : "";
}

}  // namespace recedit
