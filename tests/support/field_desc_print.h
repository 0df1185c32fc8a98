#pragma once

#include <ostream>

#include "field_desc.h"

namespace recedit {

// A type shows as its code.
inline std::ostream& operator<<(std::ostream& out, FieldType type) { return out << TypeCode(type); }

// Lets GoogleTest show a descriptor as "name:type/length" rather than its bytes.
inline void PrintTo(const FieldDesc& field, std::ostream* out) {
  *out << field.name << ':' << field.type << '/' << field.length;
}

}  // namespace recedit
