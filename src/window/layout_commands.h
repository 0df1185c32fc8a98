#pragma once

#include <optional>
#include <string>

#include "c_header_layout.h"
#include "layout_file.h"
#include "record_file.h"
#include "window_command.h"

namespace recedit {

// A layout read from a layout file or a C header, with the options it was read with; a guessed
// layout has no path until Save layout writes it.
struct AppliedLayout {
  std::string path;
  CHeaderOptions options;
  RecordLayoutSpec spec;
};

// Table › Load layout and Save layout. The layout the table's fields came from is applied to the
// files without a field table that open after it: their header bytes, and bytes after the last
// whole record, are kept.
class LayoutCommands : private WindowCommand {
 public:
  explicit LayoutCommands(const CommandContext& context) : WindowCommand(context) {}

  std::optional<AppliedLayout> applied;
  // The layout of the command line (its fields not yet read), applied before its file opens.
  std::optional<AppliedLayout> startup;

  // Runs the layout open dialog, then applies the layout chosen.
  void LoadChosen();
  // Runs the layout save dialog, then writes the table's fields as a layout file.
  void SaveChosen();
  // Reads the layout of path (a layout file or a C header) and gives it to the table, as Column ›
  // Type converts, with its questions. False when it was not applied (the user was told why).
  bool Apply(const std::string& path, const CHeaderOptions& options);
  // Reads a layout behind the progress dialog, asking for the struct of a C header that has
  // several; nullopt when the user cancelled or was told why it cannot be read.
  [[nodiscard]] std::optional<AppliedLayout> Read(const std::string& path, CHeaderOptions options);
  // The Load layout dialog's options for a C header, starting from options; nullopt when the
  // user cancelled.
  [[nodiscard]] std::optional<CHeaderOptions> AskOptions(const std::string& path,
                                                         CHeaderOptions options);
  // Gives a layout read to the table.
  bool ApplyRead(AppliedLayout layout);
  // Names the file's own fields after the layout when they match it; otherwise says why not.
  [[nodiscard]] static std::string NameFieldsAfter(RecordFileContent& content,
                                                   const AppliedLayout& layout);
};

}  // namespace recedit
