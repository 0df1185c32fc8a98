/*
 * Converts between QString and the program's byte strings. Cell texts map each byte to one Latin-1
 * character, so they survive the way to QString and back unchanged; messages are tried as UTF-8
 * first.
 */
#include "text_codec.h"

#include <QStringDecoder>

namespace recedit {

QString CellTextToQString(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string QStringToCellText(const QString& text, bool* lossy) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  bool replaced = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() <= 0xFF) {
      out.push_back(static_cast<char>(c.unicode()));
      continue;
    }
    // Steps over the low half of a pair, so that the pair gives one '?' and not two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    out.push_back('?');
    replaced = true;
  }
  if (lossy) *lossy = replaced;
  return out;
}

QString MessageToQString(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // Latin-1 has a character for every byte, so this fallback cannot fail.
  if (utf8.hasError()) text = CellTextToQString(bytes);
  // Messages break lines with CR LF; a lone LF is what a label understands.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace recedit
