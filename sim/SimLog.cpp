/*
 * Formats the simulator's events as single lines on standard error. Callers escape bytes from the
 * line themselves before building an event; logEvent() adds the time and writes the text as it is.
 */
#include "sim/SimLog.h"

#include <QDateTime>

#include <cstdio>

namespace sim {

QByteArray escapeBytes(const QByteArray &bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Made unsigned because a plain char may be negative above 0x7f, which would spoil both
        // the range test and the table index. A blank, 0x20, becomes \x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f && c != '\\') {
            text.append(c);
        } else if (c == '\r') {
            text.append("\\r");
        } else if (c == '\n') {
            text.append("\\n");
        } else if (c == '\t') {
            text.append("\\t");
        } else {
            text.append("\\x");
            text.append(kHex[byte >> 4]);
            text.append(kHex[byte & 0xf]);
        }
    }
    return text;
}

void logEvent(const QByteArray &event)
{
    // The whole line in one write, so a reader never sees half an event.
    QByteArray line = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    line.append(' ');
    line.append(event);
    line.append('\n');
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace sim
