#pragma once

#include <QByteArray>
#include <QString>

namespace rotator {

// Each byte 0x00..0x1F becomes its token ("<NUL>" .. "<US>"); every other
// byte, 0x7F included, is kept. Nothing is added or dropped.
QByteArray replaceControlChars(const QByteArray &bytes);

// A received chunk as reply text: tokens for control bytes, then the 8-bit
// text widened as Latin-1 (bytes 0x80..0xFF keep their code points).
QString replyTextOf(const QByteArray &chunk);

} // namespace rotator
