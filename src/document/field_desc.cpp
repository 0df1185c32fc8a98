#include "field_desc.h"

#include "field_types.h"

namespace recedit {

std::string TypeName(std::uint16_t type) {
  const FieldTypeInfo* info = FindFieldType(type);
  return info ? info->name : std::string();
}

const char* DefaultCellText(const TFieldDesc& field) {
  const FieldTypeInfo* info = FindFieldType(field.Type);
  return info ? info->defaultText : "";
}

}  // namespace recedit
