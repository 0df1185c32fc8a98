#pragma once

#include <span>
#include <string>

#include "command_runner.h"
#include "document.h"
#include "grid_model.h"
#include "status_bar.h"

namespace recedit {

// One entry of the dialog's list: the format's word in a layout file and what the list shows.
struct DisplayFormatChoice {
  const char* word;
  const char* caption;
};
// The formats in the order the list shows them, the decimal default first.
[[nodiscard]] std::span<const DisplayFormatChoice> DisplayFormatChoices();

// Column › Display as… without a screen: the format chosen for the current column, with its
// parameters (a scale's digits, an enum's labels), and what the dialog does with them.
class DisplayFormatDialogLogic {
 public:
  DisplayFormatDialogLogic(Document& document, GridModel& grid, CommandRunner& runner,
                           StatusBar& status)
      : document_(document), grid_(grid), runner_(runner), status_(status) {}

  int FormatItem = 0;      // index in DisplayFormatChoices()
  std::string DigitsText;  // scale: digits after the point
  std::string LabelsText;  // enum: labels as a layout file writes them, "off=0 on=1"

  // Fills the fields from the current column's format. Returns why the column cannot have a
  // format (it is no integer column); empty when it can.
  [[nodiscard]] std::string ShowCurrentColumn();
  // The chosen format takes digits, or labels.
  [[nodiscard]] bool TakesDigits() const;
  [[nodiscard]] bool TakesLabels() const;
  // Gives the current column the format, as one "display format" step. Throws Exception saying
  // what is wrong with the parameters, or why the column cannot have the format, before anything
  // changed. False when the user cancelled.
  bool Apply();

 private:
  Document& document_;
  GridModel& grid_;
  CommandRunner& runner_;
  StatusBar& status_;
};

}  // namespace recedit
