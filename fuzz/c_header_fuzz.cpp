// C headers made by a small grammar of structs (members of every kind: numbers, floats, arrays,
// bitfields, nested and anonymous structs and unions, packing, alignment) for several targets:
// each ends with a layout or a message; a layout covers the struct's bytes in columns of at most
// a column's bytes, and its text reads back as the same layout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "c_header_layout.h"
#include "exception.h"
#include "fuzz_support.h"
#include "layout_file.h"

using namespace recedit;

namespace {

const char* const kScalars[] = {"char",           "signed char", "unsigned char", "short",
                                "unsigned short", "int",         "unsigned",      "long",
                                "unsigned long",  "long long",   "float",         "double",
                                "long double",    "_Bool",       "enum e",        "void*"};
const char* const kTargets[] = {"x86_64-linux-gnu",  "i386-linux-gnu",
                                "aarch64-linux-gnu", "arm-linux-gnueabihf",
                                "powerpc-linux-gnu", "mips64-linux-gnuabi64"};

class HeaderGrammar {
 public:
  explicit HeaderGrammar(fuzz::FuzzInput& in) : in_(in) {}

  // Structs s0, s1, ...: each may hold the ones before it.
  std::string Header() {
    std::string text = "enum e { E0, E1 = 1000 };\n";
    const int count = 1 + in_.Byte() % 4;
    for (int i = 0; i < count; ++i) {
      text += Attributes() + "struct s" + std::to_string(i) + " {\n" + Members(i, 0) + "}" +
              Attributes() + ";\n";
      defined_ = i + 1;
    }
    return text;
  }

 private:
  std::string Attributes() {
    switch (in_.Byte() % 6) {
      case 0:
        return " __attribute__((packed)) ";
      case 1:
        return " __attribute__((aligned(" + std::to_string(1 << in_.Byte() % 6) + "))) ";
      default:
        return " ";
    }
  }

  std::string Members(int self, int depth) {
    std::string text;
    const int count = 1 + in_.Byte() % 6;
    for (int i = 0; i < count; ++i) text += "  " + Member(self, depth, i) + ";\n";
    return text;
  }

  std::string Member(int self, int depth, int index) {
    const std::string name = "m" + std::to_string(depth) + "_" + std::to_string(index);
    const std::uint8_t kind = in_.Byte() % 8;
    if (kind == 0) {  // a bitfield, of an unnamed width 0 now and then
      const int width = in_.Byte() % 33;
      return std::string(in_.Byte() % 2 ? "unsigned" : "int") +
             (width == 0 ? " : 0" : " " + name + " : " + std::to_string(width));
    }
    if (kind == 1 && depth < 3) {  // a struct or union of its own, anonymous now and then
      const char* tag = in_.Byte() % 2 ? "struct" : "union";
      return std::string(tag) + " {\n" + Members(self, depth + 1) + "  }" +
             (in_.Byte() % 3 == 0 ? "" : " " + name + Dimensions());
    }
    if (kind == 2 && self > 0) {  // one of the structs before
      return "struct s" + std::to_string(in_.Byte() % self) + " " + name + Dimensions();
    }
    const char* scalar = kScalars[in_.Byte() % std::size(kScalars)];
    std::string member = std::string(scalar) + " " + name + (kind >= 6 ? Dimensions() : "");
    if (in_.Byte() % 8 == 0) {
      member += " __attribute__((aligned(" + std::to_string(1 << in_.Byte() % 5) + ")))";
    }
    return member;
  }

  // One or two array dimensions, now and then large enough to exceed the columns of a table.
  std::string Dimensions() {
    std::string text;
    const int count = 1 + in_.Byte() % 2;
    for (int i = 0; i < count; ++i) {
      const std::uint16_t n = in_.U16();
      text += "[" + std::to_string(n % 16 == 0 ? n : n % 5 + 1) + "]";
    }
    return text;
  }

  fuzz::FuzzInput& in_;
  int defined_ = 0;

 public:
  [[nodiscard]] int Defined() const { return defined_; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  CHeaderOptions options;
  options.target = kTargets[in.Byte() % std::size(kTargets)];
  options.bigEndian = in.Byte() % 2;
  const std::string path = fuzz::ScratchPath("fuzz.h");
  HeaderGrammar grammar(in);
  fuzz::WriteWholeFile(path, grammar.Header());
  options.structName = "s" + std::to_string(grammar.Defined() - 1);
  RecordLayoutSpec layout;
  try {
    layout = ReadCHeaderLayoutInProcess(path, options);
  } catch (const Exception&) {
    return 0;  // several outermost structs, a struct of no bytes, too many columns
  }
  if (layout.fields.empty() || layout.fields.size() > kMaxFieldCount) {
    fuzz::Finding("a layout of no fields or of more than a table has");
  }
  for (const FieldDesc& f : layout.fields) {
    if (f.length == 0) fuzz::Finding("a column of no bytes");
  }
  if (ParseLayoutText(LayoutText(layout), "again.layout") != layout) {
    fuzz::Finding("a header's layout changed on a round trip through its text");
  }
  return 0;
}
