#pragma once

#include <QList>

#include <optional>

namespace net {

// A newcomer finds every place of a server taken: which client gives up its
// place. lastHeardMs holds, for each client, when it last sent something (on
// the same clock as nowMs). The one silent longest gives way, if it has been
// silent for idleLimitMs or more (the first of several equally silent);
// otherwise nobody does and the newcomer is turned away.
std::optional<qsizetype> placeToFree(const QList<qint64> &lastHeardMs, qint64 nowMs,
                                     qint64 idleLimitMs);

} // namespace net
