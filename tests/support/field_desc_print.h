#pragma once

#include <ostream>

#include "field_desc.h"

namespace recedit {

// Lets GoogleTest show a descriptor as "name:type/length" rather than its bytes.
inline void PrintTo(const FieldDesc& field, std::ostream* out) {
  *out << field.Name << ':' << field.Type << '/' << field.Length;
}

}  // namespace recedit
