/*
 * Keeps a short list of distinct file names, newest first, by removing a name before putting it in
 * front.
 */
#include "recent_files.h"

#include <algorithm>

namespace recedit {

RecentFiles::RecentFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Counts only names kept, so skipped repeats use up no places.
    if (paths_.size() == kLimit) break;
    if (path.empty() || std::ranges::find(paths_, path) != paths_.end()) continue;
    paths_.push_back(path);
  }
}

void RecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  Remove(path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kLimit) paths_.resize(kLimit);
}

void RecentFiles::Remove(const std::string& path) { std::erase(paths_, path); }

}  // namespace recedit
