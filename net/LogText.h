#pragma once

#include <QString>
#include <QStringView>

namespace net {

// What a peer sent, fit to stand inside one log line: control characters
// (C0, DEL, C1), the line and paragraph separators and the bidirectional
// formatting characters become escapes (\n, \r, \t, \xHH, \uHHHH), and a
// backslash becomes \\, so nothing a peer sends can start a line of its own
// or turn the rest of one around. Everything else is kept as it is.
QString printableForLog(QStringView text);

} // namespace net
