// The settings file over any bytes: what it gives, written back and read again, is the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exception.h"
#include "fuzz_support.h"
#include "settings_file.h"

using namespace recedit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::ScratchPath("Varnok.cfg");
  fuzz::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  HeaderItems format;
  try {
    format = ReadSettingsFile(path);
  } catch (const Exception&) {
    return 0;  // a file shorter than a settings file is refused with a message
  }
  if (format.id.size() > 32) fuzz::Finding("an ID longer than the file holds");
  WriteSettingsFile(path, format);
  if (ReadSettingsFile(path) != format) fuzz::Finding("the settings changed on a round trip");
  return 0;
}
