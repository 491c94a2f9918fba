#pragma once

#include <QList>

#include <optional>

namespace net {

// A newcomer finds every place of a server taken: which client gives up its
// place. lastRequestMs holds, for each client, when its last complete request
// came, or when it connected if none has (on the same clock as nowMs): bytes
// that make no request do not count, or a client sending one byte now and
// then would keep its place for ever. The one idle longest gives way, if it
// has been idle for idleLimitMs or more (the first of several equally idle);
// otherwise nobody does and the newcomer is turned away.
std::optional<qsizetype> placeToFree(const QList<qint64> &lastRequestMs, qint64 nowMs,
                                     qint64 idleLimitMs);

} // namespace net
