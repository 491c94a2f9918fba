#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace net {

// Who connects to a server, told in few lines however often: an address is
// named the first time it connects, and the connections of every address are
// summed up once a period, one line each, instead of a line per connection
// (a script that asks once a second is 86 400 connections a day). A period
// opens with the first connection after the last summary. No clock: the
// times are given.
class ClientTally {
public:
    static constexpr qint64 kPeriodMs = 60 * 60 * 1000;
    // Addresses counted apart in one period; the others share one count.
    static constexpr qsizetype kMaxCountedAddresses = 256;
    // Addresses remembered as named; past this the memory starts afresh.
    static constexpr qsizetype kMaxNamedAddresses = 4096;

    explicit ClientTally(qint64 periodMs = kPeriodMs);

    qint64 periodMs() const { return m_periodMs; }

    struct Firsts {
        bool address = false;    // this address never connected before
        bool turnedAway = false; // this address's first turned away in this period
    };
    // A connection from address at nowMs, served or turned away.
    Firsts connected(const QString &address, bool turnedAway, qint64 nowMs);

    struct Count {
        QString address; // empty: the addresses beyond kMaxCountedAddresses
        qint64 connections = 0;
        qint64 turnedAway = 0;
        qint64 periodMs = 0; // how long the period summed up lasted

        friend bool operator==(const Count &, const Count &) = default;
    };
    // The period's counts, by address in the order they first connected in
    // it, when it has ended by nowMs; nothing otherwise.
    QList<Count> ended(qint64 nowMs);
    // The counts so far, however short the period (the server closing).
    QList<Count> flush(qint64 nowMs);
    // When the open period ends; nothing while none is open.
    std::optional<qint64> nextEnd() const;

private:
    qint64 m_periodMs;
    std::optional<qint64> m_periodOpenedMs;
    QList<QString> m_order;
    QHash<QString, Count> m_counts;
    QSet<QString> m_named;
};

} // namespace net
