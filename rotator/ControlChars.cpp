/*
 * Makes received bytes readable by using each byte's value as an index into a token table.
 */
#include "rotator/ControlChars.h"

#include <array>

namespace rotator {

namespace {

// Order matters: entry 13 must stay "<CR>".
constexpr std::array<const char *, 32> kTokens = {
    "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
    "<BS>",  "<TAB>", "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
    "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
    "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>",
};

} // namespace

QByteArray replaceControlChars(const QByteArray &bytes)
{
    QByteArray text;
    // A minimum only; each token takes four or five bytes.
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kTokens.size())
            text.append(kTokens[byte]);
        else
            text.append(c);
    }
    return text;
}

QString replyTextOf(const QByteArray &chunk)
{
    // Latin-1 maps bytes singly, so a chunk may end anywhere.
    return QString::fromLatin1(replaceControlChars(chunk));
}

} // namespace rotator
