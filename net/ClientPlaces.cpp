#include "net/ClientPlaces.h"

namespace net {

std::optional<qsizetype> placeToFree(const QList<qint64> &lastHeardMs, qint64 nowMs,
                                     qint64 idleLimitMs)
{
    std::optional<qsizetype> quietest;
    for (qsizetype i = 0; i < lastHeardMs.size(); ++i) {
        if (!quietest || lastHeardMs.at(i) < lastHeardMs.at(*quietest))
            quietest = i;
    }
    if (!quietest || nowMs - lastHeardMs.at(*quietest) < idleLimitMs)
        return std::nullopt;
    return quietest;
}

} // namespace net
