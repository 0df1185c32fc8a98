#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace recedit {

// How long, and with how much memory, work in a child process may run.
struct ChildLimits {
  std::chrono::milliseconds time = std::chrono::seconds(60);
  std::uint64_t memoryBytes = std::uint64_t{1} << 30;  // resident, beyond what the caller had
};

// Runs work in a child process and returns what it returned: work that never ends, takes all
// memory or crashes (libclang on a hostile header) ends there, not in the caller, which goes on.
// work must not use what a thread of the caller may hold locked (the windowing system). Throws
// Exception with the message of the Exception work threw, or "what: why it was stopped".
[[nodiscard]] std::string RunInChildProcess(const std::function<std::string()>& work,
                                            const std::string& what,
                                            const ChildLimits& limits = {});

}  // namespace recedit
