/*
 * Counts connections per address and hands the counts back as one batch per period. connected()
 * opens a period on the first call after a flush and adds to the counts. ended() yields the batch
 * once the period is over, by way of flush(), which clears the period and its counts but keeps the
 * named addresses.
 */
#include "net/ClientTally.h"

namespace net {

ClientTally::ClientTally(qint64 periodMs)
    : m_periodMs(periodMs)
{
}

ClientTally::Firsts ClientTally::connected(const QString &address, bool turnedAway, qint64 nowMs)
{
    Firsts firsts;
    if (!m_named.contains(address)) {
        if (m_named.size() >= kMaxNamedAddresses)
            m_named.clear();
        m_named.insert(address);
        firsts.address = true;
    }
    if (!m_periodOpenedMs)
        m_periodOpenedMs = nowMs;
    QString key = address;
    // With 256 addresses counted, a new one goes under the shared empty key, while those already
    // counted keep their own entry.
    if (!m_counts.contains(key) && m_counts.size() >= kMaxCountedAddresses)
        key = QString();
    auto count = m_counts.find(key);
    if (count == m_counts.end()) {
        count = m_counts.insert(key, Count{key, 0, 0, 0});
        m_order.append(key);
    }
    ++count->connections;
    if (turnedAway) {
        firsts.turnedAway = count->turnedAway == 0;
        ++count->turnedAway;
    }
    return firsts;
}

QList<ClientTally::Count> ClientTally::ended(qint64 nowMs)
{
    if (!m_periodOpenedMs || nowMs - *m_periodOpenedMs < m_periodMs)
        return {};
    // Closed at the scheduled end rather than at nowMs, so a late call still reports a length of
    // exactly m_periodMs.
    return flush(*m_periodOpenedMs + m_periodMs);
}

QList<ClientTally::Count> ClientTally::flush(qint64 nowMs)
{
    QList<Count> counts;
    if (!m_periodOpenedMs)
        return counts;
    for (const QString &key : std::as_const(m_order)) {
        Count count = m_counts.value(key);
        count.periodMs = nowMs - *m_periodOpenedMs;
        counts.append(count);
    }
    m_periodOpenedMs.reset();
    m_order.clear();
    m_counts.clear();
    return counts;
}

std::optional<qint64> ClientTally::nextEnd() const
{
    if (!m_periodOpenedMs)
        return std::nullopt;
    return *m_periodOpenedMs + m_periodMs;
}

} // namespace net
