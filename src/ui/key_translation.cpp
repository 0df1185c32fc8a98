#include "key_translation.h"

#include <QKeyEvent>

namespace recedit {

namespace {

std::uint16_t VirtualKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
      key == Qt::Key_Space) {
    return static_cast<std::uint16_t>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::Return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return vk::Tab;
    case Qt::Key_Escape:
      return vk::Escape;
    case Qt::Key_Backspace:
      return vk::Back;
    case Qt::Key_Insert:
      return vk::Insert;
    case Qt::Key_Delete:
      return vk::Delete;
    case Qt::Key_Left:
      return vk::Left;
    case Qt::Key_Right:
      return vk::Right;
    case Qt::Key_Up:
      return vk::Up;
    case Qt::Key_Down:
      return vk::Down;
    case Qt::Key_PageUp:
      return vk::Prior;
    case Qt::Key_PageDown:
      return vk::Next;
    case Qt::Key_Home:
      return vk::Home;
    case Qt::Key_End:
      return vk::End;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return 0x12;
    case Qt::Key_CapsLock:
      return 0x14;
    case Qt::Key_Meta:
      return 0x5B;
    case Qt::Key_NumLock:
      return 0x90;
    default:
      return 0;
  }
}

}  // namespace

GridKey TranslateKey(const QKeyEvent& event) {
  GridKey k;
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  k.vk = VirtualKey(key);
  k.shift.shift =
      mods.testFlag(Qt::ShiftModifier) || key == Qt::Key_Shift || key == Qt::Key_Backtab;
  k.shift.ctrl =
      mods.testFlag(Qt::ControlModifier) || key == Qt::Key_Control || key == Qt::Key_AltGr;
  k.shift.alt = mods.testFlag(Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_AltGr;

  switch (k.vk) {
    case vk::Return:
      k.ch = '\r';
      return k;
    case vk::Tab:
      k.ch = '\t';
      return k;
    case vk::Escape:
      k.ch = '\x1b';
      return k;
    case vk::Back:
      k.ch = '\b';
      return k;
    default:
      break;
  }
  // Alt with a letter is a menu key, not typing (Ctrl+Alt is AltGr, which types).
  if (k.shift.alt && !k.shift.ctrl) return k;
  const QString text = event.text();
  if (text.isEmpty()) return k;
  const char32_t c = text.at(0).isHighSurrogate() && text.size() > 1
                         ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                         : text.at(0).unicode();
  if (c < 0x20 || c == 0x7F) return k;  // Ctrl+letter and the like type nothing
  if (c > 0xFF) {
    k.refused = true;
    return k;
  }
  k.ch = static_cast<char>(c);
  return k;
}

}  // namespace recedit
