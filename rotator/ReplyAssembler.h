#pragma once

#include <QByteArray>
#include <QList>

// Cuts the bytes received from the controller into whole status replies,
// however the line chunked them: a "+" starts a reply, and its carriage
// return or its eighth byte ends it. A "+" in the middle of a reply starts a
// new one (the first was cut short and is dropped); bytes outside a reply
// belong to none. So "+12" then "00<CR>" is the one reply "+1200<CR>", and
// noise cannot grow it. Plain logic: the session feeds it chunk by chunk.
class ReplyAssembler {
public:
    static constexpr qsizetype kMaxReplyBytes = 8;

    // The replies this chunk completes, in order; an unfinished one waits
    // for the next chunk.
    QList<QByteArray> take(const QByteArray &chunk);
    // Forgets an unfinished reply (a new connection starts afresh).
    void reset() { m_partial.clear(); }
    // Bytes of an unfinished reply are waiting.
    bool hasPartial() const { return !m_partial.isEmpty(); }

private:
    QByteArray m_partial;
};
