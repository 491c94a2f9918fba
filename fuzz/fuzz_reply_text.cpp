// Received chunks to reply text: every control byte becomes its token, every
// other byte survives in place, widened as Latin-1; nothing is dropped.

#include "FuzzCheck.h"
#include "rotator/ControlChars.h"

#include <array>
#include <cstdint>

namespace {

// The ASCII names of the control codes, kept here apart from the panel's table.
constexpr std::array<const char *, 32> kNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};

QString tokenOf(unsigned char byte)
{
    return QLatin1Char('<') + QLatin1String(kNames[byte]) + QLatin1Char('>');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray chunk(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray narrow = rotator::replaceControlChars(chunk);
    const QString text = rotator::replyTextOf(chunk);

    // Widening keeps one character per byte, code point equal to the byte.
    FUZZ_CHECK(text.size() == narrow.size());
    FUZZ_CHECK(text == QString::fromLatin1(narrow));

    // Walk the input and the text side by side.
    qsizetype at = 0;
    qsizetype controls = 0;
    for (const char c : chunk) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kNames.size()) {
            const QString token = tokenOf(byte);
            FUZZ_CHECK(QStringView(text).mid(at).startsWith(token));
            at += token.size();
            ++controls;
        } else {
            FUZZ_CHECK(at < text.size());
            FUZZ_CHECK(text.at(at).unicode() == byte);
            at += 1;
        }
    }
    FUZZ_CHECK(at == text.size());

    // A token starts at every "<" that did not come from the line itself.
    qsizetype tokens = 0;
    qsizetype literalOpens = 0;
    for (const char c : chunk)
        literalOpens += c == '<' ? 1 : 0;
    for (const QChar ch : text)
        tokens += ch == QLatin1Char('<') ? 1 : 0;
    FUZZ_CHECK(tokens - literalOpens == controls);
    return 0;
}
