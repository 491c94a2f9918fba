/*
 * Copies the text one UTF-16 unit at a time, writing an escape in place of each unit that has a
 * short form or is on needsEscape()'s list.
 */
#include "net/LogText.h"

namespace net {

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) // C0, DEL, C1
           || c == 0x061C                       // Arabic letter mark
           || c == 0x200E || c == 0x200F        // left-to-right and right-to-left marks
           || (c >= 0x2028 && c <= 0x202E)      // separators, embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069);     // isolates
}

} // namespace

QString printableForLog(QStringView text)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        // Doubled so that a backslash and an n sent as two characters read differently from an
        // escaped line feed.
        if (c == u'\\') {
            printable += QLatin1String("\\\\");
        } else if (c == u'\n') {
            printable += QLatin1String("\\n");
        } else if (c == u'\r') {
            printable += QLatin1String("\\r");
        } else if (c == u'\t') {
            printable += QLatin1String("\\t");
        } else if (!needsEscape(c)) {
            printable += character;
        } else {
            const bool small = c <= 0xFF;
            printable += small ? QLatin1String("\\x") : QLatin1String("\\u");
            printable += QString::number(uint(c), 16)
                             .toUpper()
                             .rightJustified(small ? 2 : 4, QLatin1Char('0'));
        }
    }
    return printable;
}

} // namespace net
