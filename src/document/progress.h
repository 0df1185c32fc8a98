#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace recedit {

// How a long operation tells how far it got (done of total units, never going back) and learns
// that the user wants it to stop: the callback returns false. Operations call it every few
// thousand units, so that reporting costs next to nothing. An empty callback never stops.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Thrown by an operation whose progress callback asked it to stop. What it had changed is put
// back (an uncommitted Change reverts; a file being written is not replaced).
class OperationCancelled : public std::runtime_error {
 public:
  OperationCancelled() : std::runtime_error("cancelled") {}
};

// Reports progress and throws OperationCancelled when asked to stop.
inline void ReportProgress(const Progress& progress, std::uint64_t done, std::uint64_t total) {
  if (progress && !progress(done, total)) throw OperationCancelled();
}

}  // namespace recedit
