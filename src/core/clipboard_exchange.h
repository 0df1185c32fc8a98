#pragma once

namespace recedit {

class MainForm;

// Copy: the selection's text onto the clipboard; a failure is reported in an error box.
void CopySelection(MainForm& form);
// Cut: copy, then clear the selection, but only once the clipboard holds the text, so that a
// failed copy loses nothing.
void CutSelection(MainForm& form);

}  // namespace recedit
