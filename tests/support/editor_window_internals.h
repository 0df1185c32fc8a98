#pragma once

#include "editor_window.h"

namespace recedit {

// The document behind a window, for the tests that set it up or change it without a command.
struct EditorWindowInternals {
  static Document& DocumentOf(EditorWindow& window) { return window.document_; }
};

inline Document& WritableDocument(EditorWindow& window) {
  return EditorWindowInternals::DocumentOf(window);
}

}  // namespace recedit
