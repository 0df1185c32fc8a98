// The version information reader over any file, or over any version block in a sound ELF file
// (the first byte chooses), answering every query the program makes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "elf_test_file.h"
#include "fuzz_support.h"
#include "version_info.h"

using namespace recedit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const bool wrapped = (in.Byte() & 1) != 0;
  const std::string rest = in.Rest();
  std::string file = rest;
  if (wrapped) {
    const testing::ElfBytes block(rest.begin(), rest.end());
    const testing::ElfBytes elf = testing::ElfFile({{std::string(kVersionSectionName), block}});
    file.assign(elf.begin(), elf.end());
  }
  const std::string path = fuzz::ScratchPath("program");
  fuzz::WriteWholeFile(path, file);

  VersionInfo info(path);
  try {
    info.LoadVersionInfo(path);
  } catch (const EVerError&) {
  }
  (void)info.VersionValueDef("CompanyName");
  (void)info.VersionValueDef("ProductVersionShort");
  try {
    for (int part = 0; part < 4; ++part) (void)info.VersionNumber(part, part % 2 == 0);
    (void)info.AboutText();
  } catch (const EVerError& e) {
    (void)VersionErrorText(e);
  }
  return 0;
}
