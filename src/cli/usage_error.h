#pragma once

#include <stdexcept>

namespace recedit::cli {

// A command line that cannot be run as given (exit code 2); the message says what to change.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace recedit::cli
