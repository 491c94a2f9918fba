/*
 * Runs a RotatorSession with no window against a SimProcess on a serial link in a temporary
 * directory, and checks both ends: signals and getters on the session, the event log on the
 * simulator. Each test starts from a new directory and session, starts the simulator with its own
 * options through startSim(), then waits for events or values instead of counting on fixed delays.
 * Spies have to be attached after any replacement of the session; those that count changes from
 * the start also go on before startSim(), which opens the port.
 */
#include "rotator/RotatorSession.h"
#include "support/Bearings.h"
#include "support/ShortTimings.h"
#include "support/SimProcess.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The rotator session, with no window, against the controller simulator: on
// the controller's own timings once, then on short ones.
class TestRotatorSessionSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test function and every data row, so
    // each of the three split positions also gets its own directory, simulator and session.
    void init();
    void cleanup();

    void realTimingsPollEveryTwoSecondsAndThreeMissesAreNoReply();
    void pollRepliesGiveHeadingAndModem();
    void goToTurnsTheAntennaAndTheHeadingFollows();
    void goToWithADigitSumOfTwentyIsTakenByTheController();
    void splitRepliesAreJoined_data();
    void splitRepliesAreJoined();
    void powerCommandsSwitchTheModem();
    void controllerClosingTheLineIsOneLoss();

private:
    void startSim(const QStringList &extra);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<RotatorSession> m_session;
    QString m_link;
};

// Makes only the directory and a session on short timings. The simulator is left to the tests,
// since each needs different options. A test that wants other timings replaces m_session before
// startSim().
void TestRotatorSessionSim::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_link = m_dir->filePath(QStringLiteral("ttyVORA0"));
    m_session = std::make_unique<RotatorSession>(shortTimings());
}

void TestRotatorSessionSim::cleanup()
{
    // The session goes first, so it lets go of the line while the simulator is still there and
    // sees no loss during teardown. The directory goes last because the link lies in it.
    m_session.reset();
    m_sim.reset();
    m_dir.reset();
}

void TestRotatorSessionSim::startSim(const QStringList &extra)
{
    // The simulator has to be up before openPort(): the directory starts empty, so m_link names
    // nothing until the simulator has made it.
    m_sim = std::make_unique<SimProcess>();
    QVERIFY2(m_sim->start(QStringList{QStringLiteral("--link"), m_link} + extra),
             m_sim->rawLog().constData());
    QVERIFY(m_session->openPort(m_link));
}

void TestRotatorSessionSim::realTimingsPollEveryTwoSecondsAndThreeMissesAreNoReply()
{
    // The one test on the controller's own timings (the rules are tested as
    // tables in tst_linkrules; elsewhere the timings are short): a poll
    // every 2000 ms, and NoReply once three of them went unanswered.
    using State = RotatorSession::LinkState;
    // Replaces the session from init() before the spy and the writeStarted connection are made, as
    // both are tied to this one object.
    m_session = std::make_unique<RotatorSession>();
    QCOMPARE(m_session->pollInterval(), 2000);
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QVERIFY(states.isValid());
    // When the panel hands each poll to the line: the simulator's own stamps
    // also say when a busy machine let it read them.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> pollsWritten; // nanoseconds
    connect(&m_session->link(), &SerialLink::writeStarted, this, [&] {
        // Keeps other commands out of the list, so that the gaps measured below are between polls
        // alone.
        if (m_session->link().commandBeingWritten() == "C\r")
            pollsWritten.append(clock.nsecsElapsed());
    });
    startSim({QStringLiteral("--heading"), QStringLiteral("77"), QStringLiteral("--silent-after"),
              QStringLiteral("2")});
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 77, 5000);
    QVERIFY(m_session->isHeadingLive());
    // Two answered polls and three missed ones, 2000 ms apart, take about 10 s, so 20 s leaves
    // room for a slow machine.
    QVERIFY(waitUntil([&] { return m_session->linkState() == State::NoReply; }, 20000));
    QVERIFY(!m_session->isHeadingLive());
    // Silence ends the heading's liveness but doesn't wipe its value: the last 77 stays readable.
    QCOMPARE(int(m_session->reportedHeading()), 77);

    QList<qint64> polls;
    // The two lists run in parallel: times.at(i) is the stamp of events.at(i).
    const QStringList events = m_sim->events();
    const QList<qint64> times = m_sim->eventTimes();
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events.at(i) == QLatin1String("rx C"))
            polls.append(times.at(i));
    }
    // Two answered, then the three that went unanswered; a sixth may have
    // come as the third's period ran out.
    QVERIFY2(polls.size() == 5 || polls.size() == 6, qPrintable(QString::number(polls.size())));
    // Never two closer than the period, however late the panel woke.
    QVERIFY(pollsWritten.size() >= polls.size());
    // Each gap is taken to the poll before it, so five polls give four gaps. The limit is 2000 ms
    // in nanoseconds, with no tolerance below it; a longer gap passes.
    for (qsizetype i = 1; i < pollsWritten.size(); ++i)
        QVERIFY2(
            pollsWritten.at(i) - pollsWritten.at(i - 1) >= 2'000'000'000,
            qPrintable(QStringLiteral("polls written %1 ms apart")
                           .arg((pollsWritten.at(i) - pollsWritten.at(i - 1)) / 1e6, 0, 'f', 3)));
    // The first two polls were answered, so five polls leave three ignored and six leave four.
    QCOMPARE(events.count(QStringLiteral("ignored silent C")), polls.size() - 2);
    // Just two changes in the whole run: the single misses before the third must not show as
    // states of their own.
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.last().first().value<State>(), State::NoReply);
}

void TestRotatorSessionSim::pollRepliesGiveHeadingAndModem()
{
    // Both spies are in place before the port opens, so the first reply can't slip past them.
    QSignalSpy headings(m_session.get(), &RotatorSession::headingChanged);
    QSignalSpy modem(m_session.get(), &RotatorSession::modemPowerChanged);
    QVERIFY(headings.isValid() && modem.isValid());
    startSim({QStringLiteral("--heading"), QStringLiteral("77"), QStringLiteral("--modem"),
              QStringLiteral("on")});
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx C")));
    WAIT_VERIFY_WITH_TIMEOUT(!headings.isEmpty(), 3000);
    QCOMPARE(headings.first().first().value<angle::AntennaBearing>().shownDegrees(), 77);
    QCOMPARE(m_session->replyText(), QStringLiteral("077"));
    // Checked without a wait, because one reply carries both the modem digit and the heading.
    QCOMPARE(modem.size(), 1);
    QCOMPARE(modem.first().first().toBool(), true);

    // Every poll answered; nothing the controller refused.
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= 3; }));
    // The antenna stands still at 77, so three signals also show that headingChanged comes for a
    // repeated value.
    WAIT_VERIFY_WITH_TIMEOUT(headings.size() >= 3, 3000);
    QVERIFY(!m_sim->events().join(QLatin1Char('\n')).contains(QStringLiteral("ignored")));
}

void TestRotatorSessionSim::goToTurnsTheAntennaAndTheHeadingFollows()
{
    startSim({QStringLiteral("--heading"), QStringLiteral("100"), QStringLiteral("--speed"),
              QStringLiteral("60")});
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 100, 5000);
    // The command is M, the three digits and a check digit, the last digit of their sum: 1 + 2 + 3
    // = 6 gives M1236.
    QVERIFY(m_session->goTo(bearing(123)));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M1236")));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("goto 123 from 100")));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 123, 10000);

    QVERIFY(m_session->turnAnticlockwise());
    QVERIFY(m_sim->waitForEvent(QStringLiteral("turn anticlockwise from 123")));
    QVERIFY(m_session->stop());
    // Where the antenna stops depends on how soon the stop arrives, so the expected heading is
    // captured from the simulator's event.
    const auto stopped = m_sim->waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped.has_value());
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), stopped->captured(1).toInt(),
                              5000);
}

void TestRotatorSessionSim::goToWithADigitSumOfTwentyIsTakenByTheController()
{
    // 2 + 9 + 9 = 20: the check digit is 0. The simulator checks it by its
    // own rule, not the panel's.
    startSim({QStringLiteral("--heading"), QStringLiteral("280"), QStringLiteral("--speed"),
              QStringLiteral("60")});
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 280, 5000);
    QVERIFY(m_session->goTo(bearing(299)));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M2990")));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("goto 299 from \\d+")));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 299, 10000);
    // A check digit the simulator refused would leave an "ignored" event in its log.
    QVERIFY(!m_sim->events().join(QLatin1Char('\n')).contains(QStringLiteral("ignored")));
}

void TestRotatorSessionSim::splitRepliesAreJoined_data()
{
    // Every reply comes in two bursts far enough apart to be two chunks.
    QTest::addColumn<QString>("splitAt");
    // The numbers count the characters in the first burst. The modem digit is the second character
    // and the heading digits are the third to fifth, so 5 holds back only the carriage return.
    QTest::newRow("after the first heading digit") << "3";
    QTest::newRow("after the modem digit") << "2";
    QTest::newRow("before the carriage return") << "5";
}

void TestRotatorSessionSim::splitRepliesAreJoined()
{
    QFETCH(QString, splitAt);
    // The second burst comes well within the poll period.
    LinkTimings timings = shortTimings();
    // The simulator gets 50 as the gap between bursts; this longer period keeps the next poll from
    // falling between the two halves of a reply.
    timings.pollIntervalMs = 250;
    m_session = std::make_unique<RotatorSession>(timings);
    startSim({QStringLiteral("--heading"), QStringLiteral("155"), QStringLiteral("--speed"),
              QStringLiteral("120"), QStringLiteral("--split-replies"), QStringLiteral("50"),
              QStringLiteral("--split-at"), splitAt});
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 155, 5000);
    QCOMPARE(m_session->replyText(), QStringLiteral("155"));
    QVERIFY(m_session->isHeadingLive());
    // The heading follows the antenna down to 33, reply by reply.
    QSignalSpy headings(m_session.get(), &RotatorSession::headingChanged);
    // Attached once the session is connected, so any entry here is a change during the turn.
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QVERIFY(headings.isValid() && states.isValid());
    QVERIFY(m_session->goTo(bearing(33)));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("arrived at 33"), 15000));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 33, 5000);
    QVERIFY(headings.size() >= 2);
    // From 155 to 33 the antenna passes only through the values between them. A reply joined
    // wrongly, with digits lost or mixed with the next one, could show up as a heading outside
    // that range.
    for (const QList<QVariant> &call : std::as_const(headings)) {
        const int heading = call.first().value<angle::AntennaBearing>().shownDegrees();
        QVERIFY2(heading >= 33 && heading <= 155, qPrintable(QString::number(heading)));
    }
    // Every reply decoded: the controller never seemed silent.
    QCOMPARE(m_session->linkState(), RotatorSession::LinkState::Connected);
    QVERIFY(states.isEmpty());
    QVERIFY(m_session->isHeadingLive());
}

void TestRotatorSessionSim::powerCommandsSwitchTheModem()
{
    QSignalSpy modem(m_session.get(), &RotatorSession::modemPowerChanged);
    QVERIFY(modem.isValid());
    startSim({});
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx C")));
    QVERIFY(m_session->switchModemPower(true));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("modem on")));
    // The spy has watched since before the port opened, so a signal for the modem's state at the
    // start would put this count and the next one ahead.
    WAIT_COMPARE_WITH_TIMEOUT(modem.size(), 1, 5000);
    QVERIFY(m_session->modemOn());
    QVERIFY(m_session->switchModemPower(false));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("modem off")));
    WAIT_COMPARE_WITH_TIMEOUT(modem.size(), 2, 5000);
    QVERIFY(!m_session->modemOn());
}

void TestRotatorSessionSim::controllerClosingTheLineIsOneLoss()
{
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(states.isValid() && errors.isValid());
    startSim({QStringLiteral("--close-after"), QStringLiteral("600")});
    WAIT_COMPARE_WITH_TIMEOUT(states.size(), 2, 8000); // connected, then lost
    QCOMPARE(states.last().first().value<RotatorSession::LinkState>(),
             RotatorSession::LinkState::Lost);
    QVERIFY(m_sim->finish());
    // Keeps the event loop running after the loss, so that a second state change or a late error
    // would still be caught by the counts below.
    QTest::qWait(500);
    QCOMPARE(states.size(), 2);
    QCOMPARE(errors.size(), 0);
}

// The session needs no window, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestRotatorSessionSim)
#include "tst_rotatorsession_sim.moc"
