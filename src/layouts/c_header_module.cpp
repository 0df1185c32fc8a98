#include "c_header_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "child_process.h"
#include "exception.h"
#include "printable.h"

namespace recedit {

namespace {

constexpr const char* kModuleName = "librecedit_c_header.so";

// Where the module may lie, relative to the running program or to the library holding this code
// (the SQLite extension, loaded by other programs) only: installed under PREFIX/lib/recedit, or
// in the build tree beside the programs (tests one folder down).
std::vector<std::filesystem::path> ModulePlaces() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path dir = program.parent_path();
    places = {dir / RECEDIT_C_HEADER_FROM_BIN / kModuleName, dir / kModuleName,
              dir.parent_path() / kModuleName};
  }
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&ModulePlaces), &self) != 0 && self.dli_fname) {
    const std::filesystem::path dir = std::filesystem::path(self.dli_fname).parent_path();
    places.push_back(dir.parent_path() / "c_header" / kModuleName);
    places.push_back(dir / kModuleName);
    places.push_back(dir.parent_path() / kModuleName);
  }
  return places;
}

CHeaderModule Load() {
  std::string tried;
  for (const std::filesystem::path& place : ModulePlaces()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(place, ec)) continue;
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      tried = ::dlerror();
      continue;
    }
    CHeaderModule module;
    module.structs =
        reinterpret_cast<CHeaderModule::StructsEntry>(::dlsym(handle, "recedit_c_header_structs"));
    module.layout =
        reinterpret_cast<CHeaderModule::LayoutEntry>(::dlsym(handle, "recedit_c_header_layout"));
    if (module.structs && module.layout) return module;
    tried = place.string() + " lacks the reader's entry points";
  }
  throw Exception(std::string("C headers cannot be read: the C header reader (") + kModuleName +
                  ") " + (tried.empty() ? "is not installed" : "does not load: " + tried));
}

}  // namespace

const CHeaderModule& CHeaderModule::Get() {
  static const CHeaderModule module = Load();
  return module;
}

RecordLayoutSpec ReadCHeaderLayoutInProcess(const std::string& path,
                                            const CHeaderOptions& options) {
  RecordLayoutSpec layout;
  CHeaderModule::Get().layout(path, options, layout);
  return layout;
}

// The module is loaded before the child starts: loading it in a child of a threaded program could
// wait for a lock that another thread held at the fork.
std::vector<std::string> CHeaderStructs(const std::string& path, const CHeaderOptions& options) {
  const CHeaderModule& module = CHeaderModule::Get();
  const std::string names = RunInChildProcess(
      [&] {
        std::vector<std::string> list;
        module.structs(path, options, list);
        std::string joined;
        for (const std::string& name : list) joined += name + "\n";
        return joined;
      },
      Printable(path));
  std::vector<std::string> list;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\n', at);
    list.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  return list;
}

RecordLayoutSpec ReadCHeaderLayout(const std::string& path, const CHeaderOptions& options) {
  const CHeaderModule& module = CHeaderModule::Get();
  return ParseLayoutText(RunInChildProcess(
                             [&] {
                               RecordLayoutSpec layout;
                               module.layout(path, options, layout);
                               return LayoutText(layout);
                             },
                             Printable(path)),
                         path);
}

}  // namespace recedit
