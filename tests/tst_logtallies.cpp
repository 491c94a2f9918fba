/*
 * Feeds made-up events to net::RefusalLog and net::ClientTally and checks what they answer at once
 * and what they sum up later. Both take the time in milliseconds as an argument, so no test has to
 * wait for a clock. RefusalLog::take() tells whether a refusal is written, and ended() hands over
 * the counts held back. ClientTally::connected() tells whether an address is new or newly turned
 * away, and ended() or flush() hands over the counts. Each test makes its own object and feeds it
 * in order of time, as an answer depends on the events before it.
 */
#include "net/ClientTally.h"
#include "net/RefusalLog.h"

#include <QTest>

using net::ClientTally;
using net::RefusalLog;

namespace {

// One event of a table: at ms, from sender (or address); for the client
// tally, whether it was turned away.
struct Event {
    qint64 ms = 0;
    QString from;
    // Last and false by default, so that rows for refusals can leave it out, as in {0, a}.
    bool turnedAway = false;
};

} // namespace

// Needed for these lists to serve as table columns and in QFETCH. The macros have to stand at
// global scope, after Event is defined and its namespace closed.
Q_DECLARE_METATYPE(QList<Event>)
Q_DECLARE_METATYPE(QList<RefusalLog::Held>)
Q_DECLARE_METATYPE(QList<ClientTally::Count>)

// What keeps the servers' log short under a flood, as tables of events and
// milliseconds: refusal lines per sender, connections summed up per address.
class TestLogTallies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusalLines_data();
    void refusalLines();
    void refusalLinesOfManySenders();
    void clientTally_data();
    void clientTally();
    void clientTallyStartsAfreshEachPeriod();
};

void TestLogTallies::refusalLines_data()
{
    // Two lines a window of 1000 ms.
    QTest::addColumn<QList<Event>>("refusals");
    QTest::addColumn<QList<bool>>("written");
    QTest::addColumn<qint64>("endedAt");
    QTest::addColumn<QList<RefusalLog::Held>>("held");

    const QString a = QStringLiteral("127.0.0.1");
    const QString b = QStringLiteral("192.0.2.7");
    QTest::newRow("within its share: all written, nothing held")
        << QList<Event>{{0, a}, {500, a}} << QList<bool>{true, true} << qint64(1000)
        << QList<RefusalLog::Held>{};
    // The window that opened at 0 still takes in 999. Four refusals less the two lines written
    // leave 2 held.
    QTest::newRow("beyond its share: counted")
        << QList<Event>{{0, a}, {1, a}, {2, a}, {999, a}} << QList<bool>{true, true, false, false}
        << qint64(1000) << QList<RefusalLog::Held>{{a, 2}};
    QTest::newRow("the window not over yet: nothing told")
        << QList<Event>{{0, a}, {1, a}, {2, a}} << QList<bool>{true, true, false} << qint64(999)
        << QList<RefusalLog::Held>{};
    // The end of a window is not part of it: the refusal at 1000 opens a new one, up to 2000, with
    // two fresh lines. The one at 1002 is the third there, so 1 is held.
    QTest::newRow("a window that ended quietly: a fresh share")
        << QList<Event>{{0, a}, {1, a}, {1000, a}, {1001, a}, {1002, a}}
        << QList<bool>{true, true, true, true, false} << qint64(2000)
        << QList<RefusalLog::Held>{{a, 1}};
    // A window starts at its sender's own first refusal: b's runs from 0 to 1000, a's from 3 to
    // 1003. Asked at 1003, both are over; b has 3 - 2 = 1 held, a has 4 - 2 = 2.
    QTest::newRow("each sender its own share, told in the order they began")
        << QList<Event>{{0, b}, {1, b}, {2, b}, {3, a}, {4, a}, {5, a}, {6, a}}
        << QList<bool>{true, true, false, true, true, false, false} << qint64(1003)
        << QList<RefusalLog::Held>{{b, 1}, {a, 2}};
}

void TestLogTallies::refusalLines()
{
    QFETCH(QList<Event>, refusals);
    QFETCH(QList<bool>, written);
    QFETCH(qint64, endedAt);
    QFETCH(QList<RefusalLog::Held>, held);
    RefusalLog log(2, 1000);
    QList<bool> taken;
    for (const Event &refusal : refusals)
        taken.append(log.take(refusal.from, refusal.ms));
    QCOMPARE(taken, written);
    QCOMPARE(log.ended(endedAt), held);
    // What was told is not told again.
    QCOMPARE(log.ended(endedAt), QList<RefusalLog::Held>{});
}

void TestLogTallies::refusalLinesOfManySenders()
{
    // A flood from ever new addresses (spoofed): past kMaxSenders they share
    // one window, so memory and the lines told stay bounded.
    RefusalLog log(1, 1000);
    const qsizetype senders = RefusalLog::kMaxSenders + 100;
    qsizetype written = 0;
    // Each i gets an address of its own, for example 300 gives 10.0.1.44. All refusals come at 10
    // ms, so no window ends during the loop.
    for (qsizetype i = 0; i < senders; ++i)
        written += log.take(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256), 10) ? 1 : 0;
    // The first kMaxSenders addresses write their one line each. The 100 beyond them write one
    // line together, which leaves 99 held.
    QCOMPARE(written, RefusalLog::kMaxSenders + 1);
    // All windows opened at 10 and last 1000 ms. The shared one is told with a null string as its
    // sender; the others held nothing back and are not listed.
    QCOMPARE(log.nextEnd(), std::optional<qint64>(1010));
    QCOMPARE(log.ended(1010), (QList<RefusalLog::Held>{{QString(), 99}}));
}

void TestLogTallies::clientTally_data()
{
    // Periods of 1000 ms.
    QTest::addColumn<QList<Event>>("connections");
    QTest::addColumn<QList<bool>>("namedFirst");
    QTest::addColumn<QList<bool>>("turnedAwayFirst");
    QTest::addColumn<qint64>("endedAt");
    // A Count reads: address, connections, how many of these were turned away, and the length of
    // the period in ms.
    QTest::addColumn<QList<ClientTally::Count>>("counts");

    const QString a = QStringLiteral("127.0.0.1");
    const QString b = QStringLiteral("::1");
    QTest::newRow("a script connecting again and again: named once, counted")
        << QList<Event>{{0, a}, {100, a}, {200, a}, {999, a}}
        << QList<bool>{true, false, false, false} << QList<bool>{false, false, false, false}
        << qint64(1000) << QList<ClientTally::Count>{{a, 4, 0, 1000}};
    QTest::newRow("the period not over yet")
        << QList<Event>{{0, a}, {998, a}} << QList<bool>{true, false} << QList<bool>{false, false}
        << qint64(999) << QList<ClientTally::Count>{};
    // One period serves all addresses: b first connects at 5500, yet is summed up at 6000 with the
    // full 1000 ms, just like a.
    QTest::newRow("the period opens with its first connection")
        << QList<Event>{{5000, a}, {5500, b}} << QList<bool>{true, true}
        << QList<bool>{false, false} << qint64(6000)
        << QList<ClientTally::Count>{{a, 1, 0, 1000}, {b, 1, 0, 1000}};
    // At 10 the address a is already known, but being turned away is new; at 30 both are new for
    // b. Those turned away count as connections too, hence 3 and 2 for a.
    QTest::newRow("turned away: named the first time in the period")
        << QList<Event>{{0, a}, {10, a, true}, {20, a, true}, {30, b, true}}
        << QList<bool>{true, false, false, true} << QList<bool>{false, true, false, true}
        << qint64(1000) << QList<ClientTally::Count>{{a, 3, 2, 1000}, {b, 1, 1, 1000}};
}

void TestLogTallies::clientTally()
{
    QFETCH(QList<Event>, connections);
    QFETCH(QList<bool>, namedFirst);
    QFETCH(QList<bool>, turnedAwayFirst);
    QFETCH(qint64, endedAt);
    QFETCH(QList<ClientTally::Count>, counts);
    ClientTally tally(1000);
    QList<bool> named;
    QList<bool> turnedAway;
    for (const Event &connection : connections) {
        const ClientTally::Firsts firsts =
            tally.connected(connection.from, connection.turnedAway, connection.ms);
        named.append(firsts.address);
        turnedAway.append(firsts.turnedAway);
    }
    QCOMPARE(named, namedFirst);
    QCOMPARE(turnedAway, turnedAwayFirst);
    QCOMPARE(tally.ended(endedAt), counts);
}

void TestLogTallies::clientTallyStartsAfreshEachPeriod()
{
    // After a summary a new period opens: an address turned away is named
    // again, one seen before is not; what it holds is summed up when the
    // server closes, however short.
    const QString a = QStringLiteral("127.0.0.1");
    ClientTally tally(1000);
    QVERIFY(tally.connected(a, true, 0).turnedAway);
    QCOMPARE(tally.ended(1000), (QList<ClientTally::Count>{{a, 1, 1, 1000}}));
    // No period is open until the next connection, so there is no end to wait for.
    QCOMPARE(tally.nextEnd(), std::nullopt);
    const ClientTally::Firsts again = tally.connected(a, true, 5000);
    QVERIFY(!again.address);
    QVERIFY(again.turnedAway);
    // The new period runs from the connection at 5000, not from the end of the last one at 1000.
    QCOMPARE(tally.nextEnd(), std::optional<qint64>(6000));
    // flush() closes the period before its end and gives the time it really ran, 5250 - 5000 = 250
    // ms. The second flush() then finds nothing left to tell.
    QCOMPARE(tally.flush(5250), (QList<ClientTally::Count>{{a, 1, 1, 250}}));
    QCOMPARE(tally.flush(5300), QList<ClientTally::Count>{});
}

QTEST_APPLESS_MAIN(TestLogTallies)
#include "tst_logtallies.moc"
