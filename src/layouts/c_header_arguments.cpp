/*
 * Collects include folders and macro definitions, either from command-line arguments or from one
 * text holding several, and joins such lists back into text. Both ways of reading pass each
 * definition through CheckDefine, so a bad macro name throws before the caller gets it.
 */
#include "c_header_arguments.h"

#include <algorithm>

#include "exception.h"

namespace recedit {
namespace {

bool IsMacroStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsMacroChar(char c) { return IsMacroStart(c) || (c >= '0' && c <= '9'); }

std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further separator the search gives npos, which min turns into the end of the text.
    // Empty parts are dropped, so "a::b:" gives a and b.
    const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
    if (end > at) parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : separator) + p;
  return text;
}

}  // namespace

void CheckDefine(const std::string& define) {
  // Without '=' the whole text is the name. "N=" passes, while "=1" and "2X=1" are refused.
  const std::string name = define.substr(0, define.find('='));
  const bool ok =
      !name.empty() && IsMacroStart(name[0]) && std::all_of(name.begin(), name.end(), IsMacroChar);
  if (!ok) throw Exception("-D " + define + ": give a macro name, then =VALUE if it has one");
}

bool TakeCHeaderSearchOption(const std::vector<std::string>& args, std::size_t& i,
                             CHeaderOptions& options) {
  const std::string& arg = args[i];
  if (!arg.starts_with("-I") && !arg.starts_with("-D")) return false;
  const std::string option = arg.substr(0, 2);
  std::string value = arg.substr(2);
  // An option standing alone takes the next argument as its value, and i is left on that argument.
  if (value.empty()) {
    if (i + 1 >= args.size()) throw Exception("option '" + option + "' needs a value");
    value = args[++i];
  }
  if (option == "-D") {
    CheckDefine(value);
    options.defines.push_back(value);
  } else {
    // Reached only when the folder was a separate argument and that argument is empty.
    if (value.empty()) throw Exception("-I needs a folder");
    options.includeDirs.push_back(value);
  }
  return true;
}

std::vector<std::string> IncludeDirsOfText(const std::string& text) { return Split(text, ":"); }

std::vector<std::string> DefinesOfText(const std::string& text) {
  std::vector<std::string> defines = Split(text, " \t");
  for (const std::string& d : defines) CheckDefine(d);
  return defines;
}

std::string TextOfIncludeDirs(const std::vector<std::string>& dirs) { return Join(dirs, ":"); }
std::string TextOfDefines(const std::vector<std::string>& defines) { return Join(defines, " "); }

}  // namespace recedit
