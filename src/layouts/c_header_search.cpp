#include "c_header_search.h"

#include <sys/stat.h>

namespace recedit {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "x86_64-pc-linux-gnu" and "x86_64-linux-gnu" name one target.
std::string WithoutVendor(const std::string& triple) {
  for (const char* vendor : {"-pc-", "-unknown-"}) {
    if (const std::size_t at = triple.find(vendor); at != std::string::npos) {
      return triple.substr(0, at) + triple.substr(at + std::char_traits<char>::length(vendor) - 1);
    }
  }
  return triple;
}

bool IsHost(const std::string& target) {
  return WithoutVendor(target) == WithoutVendor(HostTarget());
}

// The names Debian gives the target's folders: 32-bit x86 goes by i386 (multiarch) and by i686
// (cross packages).
std::vector<std::string> FolderNames(const std::string& target) {
  const std::string triple = WithoutVendor(target);
  std::vector<std::string> names{triple};
  const std::size_t dash = triple.find('-');
  const std::string arch = triple.substr(0, dash);
  if (dash != std::string::npos && arch.size() == 4 && arch[0] == 'i' && arch.substr(2) == "86") {
    for (const char* other : {"i386", "i686"}) {
      if (arch != other) names.push_back(other + triple.substr(dash));
    }
  }
  return names;
}

// A target the host's C library serves with a second word size, and the file that says that
// word size's part of it is installed.
struct SecondWordSize {
  const char* host;
  const char* target;
  const char* marker;
};
constexpr SecondWordSize kSecondWordSizes[] = {
    {"x86_64-linux-gnu", "i386-linux-gnu", "gnu/stubs-32.h"},
    {"x86_64-linux-gnu", "i686-linux-gnu", "gnu/stubs-32.h"},
    {"x86_64-linux-gnu", "x86_64-linux-gnux32", "gnu/stubs-x32.h"},
};

// Where another target's own C headers are, in search order: a cross package's folder, the
// target's multiarch folder with the shared one, or the host's folders when the host's C library
// holds the target's word size.
std::vector<std::string> TargetFolders(const std::string& target) {
  std::vector<std::string> folders;
  for (const std::string& name : FolderNames(target)) {
    if (IsFolder("/usr/" + name + "/include")) folders.push_back("/usr/" + name + "/include");
  }
  for (const std::string& name : FolderNames(target)) {
    if (IsFolder("/usr/include/" + name)) {
      folders.push_back("/usr/include/" + name);
      folders.push_back("/usr/include");
      return folders;
    }
  }
  for (const SecondWordSize& s : kSecondWordSizes) {
    const std::string hostFolder = "/usr/include/" + std::string(s.host);
    if (WithoutVendor(target) == s.target && WithoutVendor(HostTarget()) == s.host &&
        IsFile(hostFolder + "/" + s.marker)) {
      folders.push_back(hostFolder);
      folders.push_back("/usr/include");
      return folders;
    }
  }
  return folders;
}

}  // namespace

const std::string& HostTarget() {
  static const std::string host = RECEDIT_HOST_TARGET;
  return host;
}

std::vector<std::string> CHeaderSearchArguments(const CHeaderOptions& options) {
  std::vector<std::string> args;
  for (const std::string& d : options.defines) args.push_back("-D" + d);
  for (const std::string& dir : options.includeDirs) args.push_back("-I" + dir);
  // The host's compiler knows the system's include paths; libclang asks the same driver.
  if (IsHost(options.target)) return args;
  // Another target must not see the host's headers: only its own folders.
  args.push_back("-ffreestanding");
  args.push_back("-nostdlibinc");
  for (const std::string& folder : TargetFolders(options.target)) {
    args.push_back("-isystem");
    args.push_back(folder);
  }
  return args;
}

std::string MissingHeaderHint(const CHeaderOptions& options) {
  std::string hint = " (target " + options.target;
  if (!IsHost(options.target)) {
    const std::vector<std::string> folders = TargetFolders(options.target);
    if (folders.empty()) {
      std::string tried;
      for (const std::string& name : FolderNames(options.target)) {
        tried += ", /usr/" + name + "/include, /usr/include/" + name;
      }
      hint += ", whose C headers are not installed here: none in" + tried.substr(1);
    }
  }
  return hint + "; give the folder that holds it with -I DIR)";
}

}  // namespace recedit
