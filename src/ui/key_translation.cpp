/*
 * Turns a Qt key event into the grid's own key code, modifier state and typed Latin-1 byte. The
 * key code comes from a table lookup; the character is fixed for four control keys and otherwise
 * taken from the event's text, after menu combinations and control characters are sorted out.
 */
#include "key_translation.h"

#include <QKeyEvent>

namespace recedit {

namespace {

struct KeyName {
  int qtKey;
  GridKey key;
};

// Several Qt keys may share one grid key; a key not listed becomes Other and can still type a
// character.
constexpr KeyName kGridKeys[] = {
    {Qt::Key_Return, GridKey::Return}, {Qt::Key_Enter, GridKey::Return},
    {Qt::Key_Tab, GridKey::Tab},       {Qt::Key_Backtab, GridKey::Tab},
    {Qt::Key_Escape, GridKey::Escape}, {Qt::Key_Backspace, GridKey::Backspace},
    {Qt::Key_Insert, GridKey::Insert}, {Qt::Key_Delete, GridKey::Delete},
    {Qt::Key_Left, GridKey::Left},     {Qt::Key_Right, GridKey::Right},
    {Qt::Key_Up, GridKey::Up},         {Qt::Key_Down, GridKey::Down},
    {Qt::Key_PageUp, GridKey::PageUp}, {Qt::Key_PageDown, GridKey::PageDown},
    {Qt::Key_Home, GridKey::Home},     {Qt::Key_End, GridKey::End},
    {Qt::Key_F2, GridKey::F2},
};

GridKey GridKeyOf(int qtKey) {
  for (const KeyName& k : kGridKeys) {
    if (k.qtKey == qtKey) return k.key;
  }
  return GridKey::Other;
}

}  // namespace

TranslatedKey TranslateKey(const QKeyEvent& event) {
  TranslatedKey k;
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  k.key = GridKeyOf(key);
  // Qt reports Shift+Tab as Backtab, which the table maps to Tab, so Shift is what tells the two
  // apart.
  k.shift.shift =
      mods.testFlag(Qt::ShiftModifier) || key == Qt::Key_Shift || key == Qt::Key_Backtab;
  k.shift.ctrl =
      mods.testFlag(Qt::ControlModifier) || key == Qt::Key_Control || key == Qt::Key_AltGr;
  k.shift.alt = mods.testFlag(Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_AltGr;

  switch (k.key) {
    case GridKey::Return:
      k.ch = '\r';
      return k;
    case GridKey::Tab:
      k.ch = '\t';
      return k;
    case GridKey::Escape:
      k.ch = '\x1b';
      return k;
    case GridKey::Backspace:
      k.ch = '\b';
      return k;
    default:
      break;
  }
  // Alt with a letter is a menu key, not typing (Ctrl+Alt is AltGr, which types).
  if (k.shift.alt && !k.shift.ctrl) return k;
  const QString text = event.text();
  if (text.isEmpty()) return k;
  // A surrogate pair is joined first; a lone surrogate is above 0xFF too, so both end up refused.
  const char32_t c = text.at(0).isHighSurrogate() && text.size() > 1
                         ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                         : text.at(0).unicode();
  if (c < 0x20 || c == 0x7F) return k;  // Ctrl+letter and the like type nothing
  if (c > 0xFF) {
    k.refused = true;
    return k;
  }
  // Latin-1 equals the first 256 code points: U+00E9 becomes byte 0xE9, while U+20AC was refused
  // above.
  k.ch = static_cast<char>(c);
  return k;
}

}  // namespace recedit
