#include "c_header_includes.h"

#include <sys/stat.h>

#include <cctype>
#include <string_view>
#include <unordered_set>

#include "exception.h"
#include "block_file.h"
#include "layout_file.h"
#include "printable.h"

namespace recedit {
namespace {

struct Include {
  std::string name;
  bool quoted;  // "name", searched beside the including file first; <name> only in the folders
  unsigned line;
};

// The includes of a text that name their file literally, in order.
std::vector<Include> LiteralIncludes(std::string_view text) {
  std::vector<Include> found;
  unsigned line = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    ++line;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(at, end - at);
    at = end + 1;
    const auto skipBlanks = [&] {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    };
    skipBlanks();
    if (!s.starts_with('#')) continue;
    s.remove_prefix(1);
    skipBlanks();
    std::size_t word = 0;
    while (word < s.size() && (std::isalpha(static_cast<unsigned char>(s[word])) || s[word] == '_'))
      ++word;
    const std::string_view directive = s.substr(0, word);
    if (directive != "include" && directive != "include_next" && directive != "import") continue;
    s.remove_prefix(word);
    skipBlanks();
    if (s.empty() || (s.front() != '"' && s.front() != '<')) continue;
    const char close = s.front() == '"' ? '"' : '>';
    const std::size_t nameEnd = s.find(close, 1);
    if (nameEnd == std::string_view::npos || nameEnd == 1) continue;
    found.push_back({std::string(s.substr(1, nameEnd - 1)), close == '"', line});
  }
  return found;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The compiler refuses includes nested deeper than this; what lies beyond is its to say.
constexpr int kMaxDepth = 200;

class IncludeCheck {
 public:
  explicit IncludeCheck(const std::vector<std::string>& includeDirs) : includeDirs_(includeDirs) {}

  void Check(const std::string& path, const std::string& text, int depth) {
    struct stat st {};
    if (depth > kMaxDepth || ::stat(path.c_str(), &st) != 0 || !seen_.insert(Key(st)).second) {
      return;
    }
    for (const Include& include : LiteralIncludes(text)) {
      const std::string where = Printable(path) + ":" + std::to_string(include.line) + ": ";
      const std::string found = Find(include, FolderOf(path));
      if (found.empty()) continue;  // in the system's folders, or missing: the compiler says
      std::string included;
      try {
        included = ReadTextFile(found);
      } catch (const Exception& e) {
        throw Exception(where + e.what());
      }
      Check(found, included, depth + 1);
    }
  }

 private:
  static std::string Key(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }

  // The file an include names, as the compiler finds it, when it is not in the system's folders;
  // a folder of that name is passed over, as the compiler does.
  std::string Find(const Include& include, const std::string& folder) const {
    const auto exists = [](const std::string& candidate) {
      struct stat st {};
      return ::stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    };
    if (include.name.front() == '/') return exists(include.name) ? include.name : std::string();
    if (include.quoted && exists(folder + "/" + include.name)) return folder + "/" + include.name;
    for (const std::string& dir : includeDirs_) {
      if (exists(dir + "/" + include.name)) return dir + "/" + include.name;
    }
    return {};
  }

  const std::vector<std::string>& includeDirs_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

void CheckLiteralIncludes(const std::string& path, const std::string& text,
                          const std::vector<std::string>& includeDirs) {
  IncludeCheck(includeDirs).Check(path, text, 0);
}

void CheckIncludedFiles(const std::string& path, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      throw Exception(Printable(path) + ": " + NotRegularFileText(file));
    }
  }
}

}  // namespace recedit
