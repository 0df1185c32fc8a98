#pragma once

#include <QString>
#include <string>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace recedit {

// Helpers shared by the small dialogs.

// A typed character, as opposed to a key that only moves, edits, or is a shortcut.
[[nodiscard]] bool IsTypedCharacter(const QKeyEvent& key);
// A typed character other than a digit: the size boxes drop it without a sound.
[[nodiscard]] bool IsTypedNonDigit(const QKeyEvent& key);

// A box for a decimal number: pasted text that is not all digits is refused as a whole.
void AcceptDigitsOnly(QLineEdit* box);
// Typing stops at limit characters, while a longer text set by the program is shown whole and
// may be shortened. Call after every change of the box's text.
void LimitTyping(QLineEdit* box, int limit);

// Moves a dialog to the centre of its screen.
void CentreOnDesktop(QWidget* dialog);

}  // namespace recedit
