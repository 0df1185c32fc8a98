#include "field_desc.h"

#include <algorithm>

#include "field_types.h"

namespace recedit {

std::string TypeName(FieldType type) {
  const FieldTypeInfo* info = FindFieldType(type);
  return info ? info->name : std::string();
}

bool SameShapes(const std::vector<FieldDesc>& a, const std::vector<FieldDesc>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameShape);
}

const char* DefaultCellText(const FieldDesc& field) {
  const FieldTypeInfo* info = FindFieldType(field.Type);
  return info ? info->defaultText : "";
}

}  // namespace recedit
