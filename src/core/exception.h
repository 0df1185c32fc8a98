#pragma once

#include <stdexcept>

namespace recedit {

// An error whose message is the finished text for an error box.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a valid integer value.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace recedit
