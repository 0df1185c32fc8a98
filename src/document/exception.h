#pragma once

#include <stdexcept>

namespace recedit {

// An error whose message is the finished text for an error box.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command that cannot be carried out as asked (a limit of the table, memory); nothing changed.
class CommandRefused : public Exception {
 public:
  using Exception::Exception;
};

// The program's text for memory that cannot be had.
inline constexpr const char* kOutOfMemoryText = "Can't enought of memory!";

// A text that is no value of its field ("'x' is not a valid integer value").
class ValueRefused : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace recedit
