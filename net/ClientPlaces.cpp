/*
 * Picks the place whose last request is oldest, the lowest index on a tie, or none if the list is
 * empty.
 */
#include "net/ClientPlaces.h"

namespace net {

std::optional<qsizetype> placeToFree(const QList<qint64> &lastRequestMs, qint64 nowMs,
                                     qint64 idleLimitMs)
{
    std::optional<qsizetype> quietest;
    for (qsizetype i = 0; i < lastRequestMs.size(); ++i) {
        if (!quietest || lastRequestMs.at(i) < lastRequestMs.at(*quietest))
            quietest = i;
    }
    // Silence of exactly idleLimitMs is enough to free it.
    if (!quietest || nowMs - lastRequestMs.at(*quietest) < idleLimitMs)
        return std::nullopt;
    return quietest;
}

} // namespace net
