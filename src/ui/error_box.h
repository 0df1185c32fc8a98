#pragma once

#include <exception>
#include <utility>

class QWidget;

namespace recedit {

// The error box of an exception that ended an event handler: "Error", the critical icon, OK.
void ShowErrorBox(QWidget* parent, const std::exception& error);

// Runs f; an exception it throws is shown with ShowErrorBox and ends f only, so that it never
// travels through the toolkit's own frames. Returns false when f threw.
template <class F>
bool RunGuarded(QWidget* parent, F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::exception& error) {
    ShowErrorBox(parent, error);
    return false;
  }
}

}  // namespace recedit
