// A layout file of any bytes: it reads as a layout or is refused with a printable message, and
// the text of a layout it gives reads back as the same layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exception.h"
#include "fuzz_support.h"
#include "layout_file.h"

using namespace recedit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RecordLayoutSpec layout;
  try {
    layout = ParseLayoutText(text, "fuzz.layout");
  } catch (const Exception& e) {
    for (const char c : std::string_view(e.what())) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        fuzz::Finding("a control byte in the message of a refused layout");
      }
    }
    return 0;
  }
  if (layout.fields.empty()) fuzz::Finding("a layout of no fields was read");
  RecordLayoutSpec again;
  try {
    again = ParseLayoutText(LayoutText(layout), "again.layout");
  } catch (const Exception&) {
    fuzz::Finding("the text of a layout that was read is refused");
  }
  if (again != layout) fuzz::Finding("a layout changed on a round trip through its text");
  return 0;
}
