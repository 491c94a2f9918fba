/*
 * Runs each byte through one partial reply that outlives the call, so a reply may span chunks.
 */
#include "rotator/ReplyAssembler.h"

#include "rotator/RotatorProtocol.h"

QList<QByteArray> ReplyAssembler::take(const QByteArray &chunk)
{
    QList<QByteArray> replies;
    for (const char byte : chunk) {
        if (byte == '+') {
            m_partial = QByteArray(1, byte);
            continue;
        }
        if (m_partial.isEmpty())
            continue;
        m_partial.append(byte);
        // The size counts the plus sign, so seven bytes after it complete a reply without a
        // carriage return.
        if (byte == rotator::kCommandEnd || m_partial.size() == kMaxReplyBytes) {
            replies.append(m_partial);
            m_partial.clear();
        }
    }
    return replies;
}
