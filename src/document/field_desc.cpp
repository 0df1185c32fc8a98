#include "field_desc.h"

namespace recedit {

std::string TypeName(std::uint16_t type) {
  switch (type) {
    case ftAsciiz:
      return "ASCIIZ string";
    case ftUnsigned:
      return "Unsigned integer";
    default:
      return {};
  }
}

const char* DefaultCellText(const TFieldDesc& field) { return field.Type == ftUnsigned ? "0" : ""; }

}  // namespace recedit
