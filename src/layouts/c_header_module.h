#pragma once

#include <string>
#include <vector>

#include "c_header_layout.h"

// Marks a function the C header module offers by name.
#define RECEDIT_MODULE_ENTRY __attribute__((visibility("default")))

namespace recedit {

// The C header reader, in a module of its own: libclang and LLVM under it take half a second and
// some 60 MB to load, which only a process that reads a C header should pay. Loaded on first use,
// from beside the program (the build tree) or from LIBDIR/recedit/c_header (installed). Throws
// Exception when it cannot be loaded.
class CHeaderModule {
 public:
  [[nodiscard]] static const CHeaderModule& Get();

  using StructsEntry = void (*)(const std::string&, const CHeaderOptions&,
                                std::vector<std::string>&);
  using LayoutEntry = void (*)(const std::string&, const CHeaderOptions&, RecordLayoutSpec&);
  StructsEntry structs = nullptr;
  LayoutEntry layout = nullptr;
};

}  // namespace recedit
