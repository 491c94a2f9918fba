#include "rotator/RotatorSession.h"
#include "support/Bearings.h"
#include "support/PortErrors.h"
#include "support/LoopWatch.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

// The rotator session with no window at all, against a pseudo-terminal pair
// standing in for the controller.
class TestRotatorSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pollsEveryPeriodOnceOpen();
    void repliesBecomeSignals_data();
    void repliesBecomeSignals();
    void commandsGoOutAsTheirBytes_data();
    void commandsGoOutAsTheirBytes();
    void everyHeadingGoesOutWellFormed();
    void commandsRestartThePollPeriodByTheRules();
    void heldPollingResumesOnCommandOrRelease();
    void commandsWithoutAPortFailWithTheLinksMessage();
    void otherEndClosingIsOneLossWithoutBusyLoop();
    void stuckLineHoldsAtMostOnePoll();
    void stopDuringAStallArrivesWhenTheLineResumes();
    void commandsDuringAStallKeepTheQueueBounded();
    void keptStopGoesFirstWhenItsPortOpensAgain_data();
    void keptStopGoesFirstWhenItsPortOpensAgain();
    void commandsFollowTheLinkStateAndTheirSource_data();
    void commandsFollowTheLinkStateAndTheirSource();
    void goToThatChangesNothingSendsNothing();
    void unansweredPollsMeanNoReplyUntilTheNextReply();
    void bytesWithoutAWholeReplyAreNoReply();
    void headingIsLiveOnlyForThisConnectionWhileItAnswers();
    void targetFollowsGoToUntilDone_data();
    void targetFollowsGoToUntilDone();
    void lostPortIsReopenedWhenItsPathComesBack();
    void closedPortIsNeverReopened();
    void failedReopenIsQuietAndTriedAgain();
    void changedPathIsTriedAtOnceWhateverTheBackOff();

private:
    // A new session, on these timings instead of the controller's.
    void useTimings(const LinkTimings &timings);
    void openSession();
    // Another open of the line, whose output is stopped (as a peer's XOFF would).
    int stopOutput();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<RotatorSession> m_session;
};

void TestRotatorSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS3")));
    QVERIFY(m_pty->isValid());
    m_session = std::make_unique<RotatorSession>();
}

void TestRotatorSession::useTimings(const LinkTimings &timings)
{
    m_session = std::make_unique<RotatorSession>(timings);
}

void TestRotatorSession::cleanup()
{
    m_session.reset();
    m_pty.reset();
    m_dir.reset();
}

namespace {

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QList<RotatorSession::LinkState> statesIn(const QSignalSpy &spy)
{
    QList<RotatorSession::LinkState> states;
    for (const QList<QVariant> &call : spy)
        states.append(call.first().value<RotatorSession::LinkState>());
    return states;
}

} // namespace

void TestRotatorSession::openSession()
{
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QVERIFY(states.isValid());
    QVERIFY(m_session->openPort(m_pty->portPath()));
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.first().first().value<RotatorSession::LinkState>(),
             RotatorSession::LinkState::Connected);
    QVERIFY(m_session->isConnected());
    QVERIFY(m_session->isPolling());
}

int TestRotatorSession::stopOutput()
{
    const int stopper =
        ::open(QFile::encodeName(m_pty->slavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (stopper >= 0 && ::tcflow(stopper, TCOOFF) != 0) {
        ::close(stopper);
        return -1;
    }
    return stopper;
}

void TestRotatorSession::pollsEveryPeriodOnceOpen()
{
    // The rules say when (tst_linkrules); the polls reach the line. The real
    // period against the simulator: tst_rotatorsession_sim.
    useTimings(shortTimings());
    QVERIFY(!m_session->isPolling());
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    openSession();
    QCOMPARE(m_session->pollInterval(), 100);
    QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    QVERIFY(sinceOpen.elapsed() >= 100);
    QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    QVERIFY(sinceOpen.elapsed() >= 200);

    m_session->closePort();
    QVERIFY(!m_session->isPolling());
    QCOMPARE(m_session->linkState(), RotatorSession::LinkState::Closed);
}

void TestRotatorSession::repliesBecomeSignals_data()
{
    // Chunks, each written on its own, and what the session says after them.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("headings");      // headingChanged, in order
    QTest::addColumn<QList<bool>>("modemChanges"); // modemPowerChanged, in order
    QTest::addColumn<QString>("replyText");        // replyText() at the end

    QTest::newRow("whole reply, modem on")
        << QList<QByteArray>{"+1123\r"} << QList<int>{123} << QList<bool>{true} << "123";
    QTest::newRow("line feed before the reply")
        << QList<QByteArray>{"\n+0359\r"} << QList<int>{359} << QList<bool>{} << "359";
    QTest::newRow("a 1 before the plus is no part of the reply")
        << QList<QByteArray>{"x1+1123\r"} << QList<int>{123} << QList<bool>{true} << "123";
    QTest::newRow("first bytes of a reply wait for the rest")
        << QList<QByteArray>{"+112"} << QList<int>{} << QList<bool>{} << "";
    QTest::newRow("reply split over two chunks is one reply")
        << QList<QByteArray>{"+12", "00\r"} << QList<int>{200} << QList<bool>{true} << "200";
    QTest::newRow("a reply cut short by the next is dropped")
        << QList<QByteArray>{"+12", "+0200\r"} << QList<int>{200} << QList<bool>{} << "200";
    QTest::newRow("000 shows but gives no heading")
        << QList<QByteArray>{"+0000\r"} << QList<int>{} << QList<bool>{} << "000";
    QTest::newRow("360 is north") << QList<QByteArray>{"+0360\r"} << QList<int>{360}
                                  << QList<bool>{} << "360";
    QTest::newRow("999 wraps to 279")
        << QList<QByteArray>{"+0999\r"} << QList<int>{279} << QList<bool>{} << "999";
    QTest::newRow("a chunk without a reply changes nothing")
        << QList<QByteArray>{"+1045\r", "garbage\r"} << QList<int>{45} << QList<bool>{true}
        << "045";
    QTest::newRow("token after the modem digit is no heading")
        << QList<QByteArray>{"+1\r"} << QList<int>{} << QList<bool>{true} << "<CR";
    QTest::newRow("modem off again") << QList<QByteArray>{"+1100\r", "+0101\r"}
                                     << QList<int>{100, 101} << QList<bool>{true, false} << "101";
}

void TestRotatorSession::repliesBecomeSignals()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, headings);
    QFETCH(QList<bool>, modemChanges);
    QFETCH(QString, replyText);

    openSession();
    QSignalSpy headingSpy(m_session.get(), &RotatorSession::headingChanged);
    QSignalSpy modemSpy(m_session.get(), &RotatorSession::modemPowerChanged);
    QSignalSpy replies(m_session.get(), &RotatorSession::replyReceived);
    QVERIFY(headingSpy.isValid() && modemSpy.isValid() && replies.isValid());
    for (const QByteArray &chunk : chunks) {
        QVERIFY(m_pty->write(chunk));
        QVERIFY(replies.wait(3000));
    }

    QList<int> seenHeadings;
    for (const QList<QVariant> &call : std::as_const(headingSpy))
        seenHeadings.append(call.first().value<angle::AntennaBearing>().shownDegrees());
    QList<bool> seenModem;
    for (const QList<QVariant> &call : std::as_const(modemSpy))
        seenModem.append(call.first().toBool());
    QCOMPARE(seenHeadings, headings);
    QCOMPARE(seenModem, modemChanges);
    QCOMPARE(m_session->replyText(), replyText);
    QCOMPARE(int(m_session->reportedHeading()), headings.isEmpty() ? 0 : headings.last());
    if (!modemChanges.isEmpty())
        QCOMPARE(m_session->modemOn(), modemChanges.last());
}

void TestRotatorSession::commandsGoOutAsTheirBytes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("heading");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("go to 45") << "goTo" << 45 << QByteArray("M0459\r");
    // No heading yet: north is the clockwise end, where the controller names it.
    QTest::newRow("go to 0") << "goTo" << 0 << QByteArray("M3597\r");
    QTest::newRow("go to 359, check digit less ten") << "goTo" << 359 << QByteArray("M3597\r");
    // A bearing is a direction: -5 and 400 are 355 and 40, not the ends of the range.
    QTest::newRow("go to -5 is 355") << "goTo" << -5 << QByteArray("M3553\r");
    QTest::newRow("go to 400 is 40") << "goTo" << 400 << QByteArray("M0404\r");
    QTest::newRow("anticlockwise") << "anticlockwise" << 0 << QByteArray("L\r");
    QTest::newRow("clockwise") << "clockwise" << 0 << QByteArray("R\r");
    QTest::newRow("stop") << "stop" << 0 << QByteArray("S\r");
    QTest::newRow("modem on") << "powerOn" << 0 << QByteArray("P\r");
    QTest::newRow("modem off") << "powerOff" << 0 << QByteArray("O\r");
}

void TestRotatorSession::commandsGoOutAsTheirBytes()
{
    QFETCH(QString, command);
    QFETCH(int, heading);
    QFETCH(QByteArray, bytes);
    openSession();
    bool sent = false;
    if (command == u"goTo")
        sent = m_session->goTo(bearing(heading));
    else if (command == u"anticlockwise")
        sent = m_session->turnAnticlockwise();
    else if (command == u"clockwise")
        sent = m_session->turnClockwise();
    else if (command == u"stop")
        sent = m_session->stop();
    else
        sent = m_session->switchModemPower(command == u"powerOn");
    QVERIFY(sent);
    QCOMPARE(m_pty->readAtLeast(bytes.size(), 2000), bytes);
    QTest::qWait(20);
    QCOMPARE(m_pty->readAvailable(), QByteArray()); // nothing else, no line feed
}

void TestRotatorSession::everyHeadingGoesOutWellFormed()
{
    // Every heading the panel can ask for, through the session onto the
    // line, against the rule read off the decimal text: the check digit is
    // the last character of the digit sum written out. At the line's speed
    // that takes 2.5 s, longer than a poll period: no polls here.
    useTimings(shortTimingsWithoutPolls());
    // Turning freely with no threshold, each bearing is its own go-to, and
    // one a degree from the last still goes out.
    angle::AntennaSettings settings;
    settings.travel.endStop = angle::EndStop::None;
    settings.travel.threshold = 0.0;
    m_session->setAntennaSettings(settings);
    openSession();
    QByteArray expected;
    for (int heading = 0; heading <= 359; ++heading) {
        QVERIFY(m_session->goTo(bearing(heading)));
        const QByteArray digits = QByteArray::number(heading).rightJustified(3, '0');
        const int sum = digits.at(0) - '0' + digits.at(1) - '0' + digits.at(2) - '0';
        expected += "M" + digits + QByteArray::number(sum).right(1) + "\r";
        // One at a time, so none replaces another still waiting.
        WAIT_VERIFY(!m_session->link().isWritePending());
    }
    const QByteArray line = m_pty->readAtLeast(expected.size(), 5000);
    QCOMPARE(line.size(), expected.size());
    for (qsizetype at = 0; at < line.size(); at += 6)
        QVERIFY2(line.mid(at, 6) == expected.mid(at, 6),
                 qPrintable(QStringLiteral("heading %1: %2 instead of %3")
                                .arg(at / 6)
                                .arg(QString::fromLatin1(line.mid(at, 5)),
                                     QString::fromLatin1(expected.mid(at, 5)))));
}

void TestRotatorSession::commandsRestartThePollPeriodByTheRules()
{
    // Commands reach the rules with the time they were given: the first
    // restarts the period, one less than a period after it does not
    // (tst_linkrules has the rule; no poll falls due during this test).
    useTimings(shortTimingsWithoutPolls());
    openSession();
    QTest::qWait(30);
    int before = m_session->msUntilNextPoll();
    QVERIFY(m_session->stop());
    QVERIFY2(m_session->msUntilNextPoll() > before, "the command did not restart the period");
    QTest::qWait(30);
    before = m_session->msUntilNextPoll();
    QVERIFY(m_session->goTo(bearing(10)));
    QVERIFY2(m_session->msUntilNextPoll() <= before, "the period restarted twice");
    QCOMPARE(m_pty->readAtLeast(8, 2000), QByteArray("S\rM0101\r"));
}

void TestRotatorSession::heldPollingResumesOnCommandOrRelease()
{
    openSession();
    m_session->holdPolling(true);
    QVERIFY(!m_session->isPolling());
    QVERIFY(m_session->turnClockwise());
    QVERIFY(m_session->isPolling()); // a command restarts the period even when held
    m_session->holdPolling(true);
    m_session->holdPolling(false);
    QVERIFY(m_session->isPolling());
}

void TestRotatorSession::commandsWithoutAPortFailWithTheLinksMessage()
{
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(errors.isValid());
    QVERIFY(!m_session->stop());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().value<LinkError>().kind, LinkError::NotOpen);
    QCOMPARE(errors.first().first().value<LinkError>().path, QString());

    openSession();
    m_session->closePort();
    QVERIFY(!m_session->goTo(bearing(100)));
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.last().first().value<LinkError>().kind, LinkError::NotOpen);
    QCOMPARE(errors.last().first().value<LinkError>().path, m_pty->portPath());
    QVERIFY(!m_session->isPolling());
    QCOMPARE(m_pty->readAvailable(), QByteArray());

    // A port that cannot be opened says why and changes nothing.
    QVERIFY(!m_session->openPort(m_dir->filePath(QStringLiteral("ttyNone"))));
    QCOMPARE(errors.size(), 3);
    QCOMPARE(errors.last().first().value<LinkError>().kind, LinkError::CannotConnect);
    QCOMPARE(errors.last().first().value<LinkError>().path,
             m_dir->filePath(QStringLiteral("ttyNone")));
    QCOMPARE(m_session->linkState(), RotatorSession::LinkState::Closed);
    QVERIFY(!m_session->isPolling());
}

void TestRotatorSession::otherEndClosingIsOneLossWithoutBusyLoop()
{
    useTimings(shortTimings());
    openSession();
    auto *port = m_session->findChild<QSerialPort *>();
    QVERIFY(port);
    QSignalSpy portErrors(port, &QSerialPort::errorOccurred);
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(portErrors.isValid() && states.isValid() && errors.isValid());

    m_pty->closeMaster();
    WAIT_COMPARE_WITH_TIMEOUT(states.size(), 1, 3000);
    QCOMPARE(states.first().first().value<RotatorSession::LinkState>(),
             RotatorSession::LinkState::Lost);
    QVERIFY(!m_session->isConnected());
    // The poll period goes on, its ticks sending nothing and reporting nothing.
    QVERIFY(m_session->isPolling());
    QTest::qWait(2 * m_session->pollInterval() + 50);
    QCOMPARE(states.size(), 1);
    QCOMPARE(errors.size(), 0);
    QVERIFY2(realErrors(portErrors) <= 2, qPrintable(QString::number(realErrors(portErrors))));

    m_session->closePort();
    QCOMPARE(m_session->linkState(), RotatorSession::LinkState::Closed);
    QVERIFY(!m_session->isPolling());
    QCOMPARE(errors.size(), 0);
}

void TestRotatorSession::stuckLineHoldsAtMostOnePoll()
{
    // Output stopped from another open of the line (as a peer's XOFF would)
    // for several polls: the event loop keeps turning, no poll waits behind
    // another, the line counts as stalled and the heading no longer as live,
    // and once the line drains at most one poll goes out before the next is due.
    using State = RotatorSession::LinkState;
    useTimings(shortTimings());
    openSession();
    QVERIFY(m_pty->write("+0150\r"));
    WAIT_VERIFY_WITH_TIMEOUT(m_session->isHeadingLive(), 2000);
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QVERIFY(states.isValid());
    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);

    // A write that waited for the line would stall the loop at every poll.
    qsizetype mostWaiting = 0;
    LoopWatch loop(this, 50);
    QTimer watch;
    connect(&watch, &QTimer::timeout, this,
            [&] { mostWaiting = qMax(mostWaiting, m_session->link().waitingWrites()); });
    watch.start(50);
    WAIT_VERIFY_WITH_TIMEOUT(m_session->missedPolls() >= LinkRules::kMissedPollsForNoReply, 20000);
    watch.stop();
    loop.stop();
    qInfo("longest event-loop gap while the line was stopped: %lld ms", loop.longestGapMs());
    QVERIFY(loop.longestGapMs() < 1000);
    QCOMPARE(mostWaiting, 0);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    // Still open, so commands are taken, but the heading is three periods old.
    QCOMPARE(m_session->linkState(), State::Stalled);
    QVERIFY(m_session->isConnected());
    QVERIFY(!m_session->isHeadingLive());
    QCOMPARE(int(m_session->reportedHeading()), 150);

    // Resumed away from the next poll: a second poll is one that piled up,
    // unless the next fell due meanwhile.
    const int periodMs = m_session->pollInterval();
    WAIT_VERIFY_WITH_TIMEOUT(m_session->msUntilNextPoll() > periodMs / 2, 3000);
    QElapsedTimer sinceResumed;
    sinceResumed.start();
    const int nextPollMs = m_session->msUntilNextPoll();
    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    QTest::qWait(periodMs * 4 / 5); // less than a period: one more poll falls due at most
    const QByteArray drained = m_pty->readAvailable();
    const qsizetype pollsAllowed = sinceResumed.elapsed() >= nextPollMs ? 2 : 1;
    QVERIFY2(drained.count("C\r") <= pollsAllowed, drained.constData());
    // The line drains; the replies say whether the controller answers.
    QCOMPARE(m_session->linkState(), State::NoReply);
    QCOMPARE(statesIn(states), (QList<State>{State::Stalled, State::NoReply}));
    QVERIFY(m_pty->write("+0151\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 2000);
    QVERIFY(m_session->isHeadingLive());
}

void TestRotatorSession::stopDuringAStallArrivesWhenTheLineResumes()
{
    using State = RotatorSession::LinkState;
    useTimings(shortTimingsWithoutPolls());
    openSession();
    QVERIFY(m_session->turnClockwise());
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("R\r"));
    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);
    QVERIFY(m_session->goTo(bearing(100)));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Stalled, 5000);
    QVERIFY(m_session->isConnected());

    QVERIFY(m_session->stop());
    QCOMPARE(m_session->target(), std::nullopt);
    // The Stop's own time limit passes as well: it is kept all the same.
    QTest::qWait(m_session->timings().writeLimitMs(2) + 50);
    QCOMPARE(m_session->linkState(), State::Stalled);
    QCOMPARE(m_pty->readAvailable(), QByteArray());

    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    QByteArray line = m_pty->readAtLeast(2, 3000);
    QTest::qWait(50);
    line += m_pty->readAvailable();
    // The Stop, and the go-to it cancelled never.
    QCOMPARE(line, QByteArray("S\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 2000);
}

void TestRotatorSession::commandsDuringAStallKeepTheQueueBounded()
{
    // A flood of commands from a client during a stall, the polls ticking
    // meanwhile: no slot of the queue ever holds more than one command.
    LinkTimings timings = shortTimings();
    timings.pollIntervalMs = 50;
    timings.writeMsConstant = 20;
    useTimings(timings);
    openSession();
    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);
    const qint64 rssBefore = residentKiB();
    constexpr int kCommands = 100000;
    qsizetype mostWaiting = 0;
    int refused = 0;
    for (int i = 0; i < kCommands; ++i) {
        bool taken = false;
        switch (i % 5) {
        case 0:
            taken = m_session->goTo(bearing(i % 360));
            break;
        case 1:
            taken = m_session->turnClockwise();
            break;
        case 2:
            taken = m_session->turnAnticlockwise();
            break;
        case 3:
            taken = m_session->stop();
            break;
        default:
            taken = m_session->switchModemPower(i % 2 == 1);
            break;
        }
        refused += taken ? 0 : 1;
        const QList<QByteArray> waiting = m_session->link().waitingCommands();
        mostWaiting = qMax(mostWaiting, waiting.size());
        // A poll, a go-to or turn, a Stop and a power command at most.
        QByteArray letters;
        for (const QByteArray &command : waiting)
            letters += command.front();
        QVERIFY2(letters.count('C') <= 1 && letters.count('S') <= 1 &&
                     letters.count('P') + letters.count('O') <= 1 &&
                     letters.count('M') + letters.count('L') + letters.count('R') <= 1,
                 letters.constData());
        if (i % 10000 == 0)
            QTest::qWait(30); // let the polls and the write time limit run
    }
    const qint64 rssAfter = residentKiB();
    qInfo("%d commands during a stall: most waiting %lld, RSS %lld -> %lld KiB", kCommands,
          qint64(mostWaiting), rssBefore, rssAfter);
    QCOMPARE(refused, 0);
    QVERIFY(mostWaiting <= 4);
    QCOMPARE(m_session->linkState(), RotatorSession::LinkState::Stalled);

    // Polls held from here, so no new one joins what drains.
    m_session->holdPolling(true);
    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    QByteArray line = m_pty->readAtLeast(4, 3000);
    QTest::qWait(50);
    line += m_pty->readAvailable();
    // What the flood ended with: the last Stop cancelled every move before
    // it, the last power command (on) stands; polls aside, that is all.
    QVERIFY2(QByteArray(line).replace("C\r", "") == "S\rP\r", line.constData());
    QVERIFY(line.count("C\r") <= 1);
}

void TestRotatorSession::keptStopGoesFirstWhenItsPortOpensAgain_data()
{
    // The antenna turns clockwise, the line stalls, commands are given, then
    // the port goes (its path removed), the line resumes, and the port opens
    // again one way or another. A Stop owed to this controller goes out
    // before anything else; a move or power switch that never reached the
    // line is dropped with a log line and never goes.
    QTest::addColumn<QStringList>("given"); // during the stall, in order
    QTest::addColumn<QString>("again");     // how a port opens again
    QTest::addColumn<QByteArray>("first");  // the first bytes on the line then
    QTest::addColumn<QStringList>("dropped");

    QTest::newRow("a stop, reopened by itself")
        << QStringList{"stop"} << "by itself" << QByteArray("S\r") << QStringList{};
    QTest::newRow("a stop, the port selected again while lost")
        << QStringList{"stop"} << "select" << QByteArray("S\r") << QStringList{};
    QTest::newRow("a stop, the port selected again after Close port")
        << QStringList{"stop"} << "close, select" << QByteArray("S\r") << QStringList{};
    QTest::newRow("a stop, another port selected: not there, nor later here")
        << QStringList{"stop"} << "another" << QByteArray("C\r") << QStringList{};
    QTest::newRow("a go-to is dropped")
        << QStringList{"goto"} << "by itself" << QByteArray("C\r") << QStringList{"M2002"};
    QTest::newRow("a stop goes, the go-to given after it does not")
        << QStringList{"stop", "goto"} << "by itself" << QByteArray("S\r") << QStringList{"M2002"};
    QTest::newRow("a turn and a power switch are dropped")
        << QStringList{"anticlockwise", "power"} << "select" << QByteArray("C\r")
        << QStringList{"L", "P"};
}

void TestRotatorSession::keptStopGoesFirstWhenItsPortOpensAgain()
{
    using State = RotatorSession::LinkState;
    QFETCH(QStringList, given);
    QFETCH(QString, again);
    QFETCH(QByteArray, first);
    QFETCH(QStringList, dropped);
    LinkTimings timings = shortTimings();
    if (again != u"by itself") {
        // The operator is quicker than the session's own reopen.
        timings.reopenSettleMs = 60000;
        timings.reopenRetryMs = 60000;
        timings.reopenRetryLongestMs = 60000;
    }
    useTimings(timings);
    openSession();
    QVERIFY(m_session->turnClockwise());
    QCOMPARE(m_pty->readCommands(2, 3000), QByteArray("R\r"));
    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);
    m_pty->readAvailable();
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Stalled, 5000);
    for (const QString &command : given) {
        if (command == u"stop")
            QCOMPARE(m_session->remoteStop(), RotatorSession::CommandOutcome::StopKept);
        else if (command == u"goto")
            QVERIFY(m_session->goTo(bearing(200))); // the window's: it waits for the line
        else if (command == u"anticlockwise")
            QVERIFY(m_session->turnAnticlockwise());
        else
            QVERIFY(m_session->switchModemPower(true));
    }
    for (const QString &command : std::as_const(dropped))
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("dropped %1, ").arg(command)));

    const QString path = m_pty->portPath();
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Lost, 3000);
    // A go-to that never went is no target.
    QCOMPARE(m_session->target(), std::nullopt);
    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray()); // nothing went meanwhile

    PtyPair other(m_dir->filePath(QStringLiteral("ttyUSB2")));
    QVERIFY(other.isValid());
    if (again == u"close, select")
        m_session->closePort();
    if (again != u"another")
        QVERIFY(QFile::link(m_pty->slavePath(), path));
    if (again == u"select" || again == u"close, select")
        QVERIFY(m_session->openPort(path));
    else if (again == u"another")
        QVERIFY(m_session->openPort(other.portPath()));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 3000);

    PtyPair &line = again == u"another" ? other : *m_pty;
    QCOMPARE(line.readAtLeast(first.size(), 3000), first);
    // Then only polls: nothing given before the end goes late.
    QTest::qWait(3 * m_session->pollInterval());
    const QByteArray rest = line.readAvailable();
    QVERIFY2(QByteArray(rest).replace("C\r", "").isEmpty(), rest.constData());
    QVERIFY(rest.contains("C\r"));
    if (again == u"another") {
        // The first port, selected later, owes nothing either.
        m_session->closePort();
        QVERIFY(QFile::link(m_pty->slavePath(), path));
        QVERIFY(m_session->openPort(path));
        QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    }
}

void TestRotatorSession::commandsFollowTheLinkStateAndTheirSource_data()
{
    // A command given in a state of the link, by the operator (the window)
    // or from afar (rotctld, N1MM), what the session makes of it and what
    // reaches the line (polls aside; a stalled line resumed to see).
    using Outcome = RotatorSession::CommandOutcome;
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("command");
    QTest::addColumn<Outcome>("outcome"); // the operator's: true unless NoPort
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("remote go-to, answering")
        << "answering" << true << "goto" << Outcome::Sent << QByteArray("M2002\r");
    QTest::newRow("remote go-to, no reply")
        << "no reply" << true << "goto" << Outcome::RefusedSilent << QByteArray();
    QTest::newRow("remote go-to, stalled")
        << "stalled" << true << "goto" << Outcome::RefusedStalled << QByteArray();
    QTest::newRow("remote turn, no reply")
        << "no reply" << true << "clockwise" << Outcome::RefusedSilent << QByteArray();
    QTest::newRow("remote turn, stalled")
        << "stalled" << true << "anticlockwise" << Outcome::RefusedStalled << QByteArray();
    QTest::newRow("remote stop, answering")
        << "answering" << true << "stop" << Outcome::Sent << QByteArray("S\r");
    QTest::newRow("remote stop, no reply: written all the same")
        << "no reply" << true << "stop" << Outcome::StopKept << QByteArray("S\r");
    QTest::newRow("remote stop, stalled: kept for the line")
        << "stalled" << true << "stop" << Outcome::StopKept << QByteArray("S\r");
    QTest::newRow("remote go-to, no port")
        << "closed" << true << "goto" << Outcome::NoPort << QByteArray();
    QTest::newRow("remote stop, no port")
        << "closed" << true << "stop" << Outcome::NoPort << QByteArray();
    QTest::newRow("the window's go-to, no reply")
        << "no reply" << false << "goto" << Outcome::Sent << QByteArray("M2002\r");
    QTest::newRow("the window's go-to, stalled: once the line drains")
        << "stalled" << false << "goto" << Outcome::Sent << QByteArray("M2002\r");
    QTest::newRow("the window's turn, stalled")
        << "stalled" << false << "clockwise" << Outcome::Sent << QByteArray("R\r");
}

void TestRotatorSession::commandsFollowTheLinkStateAndTheirSource()
{
    using Outcome = RotatorSession::CommandOutcome;
    using State = RotatorSession::LinkState;
    QFETCH(QString, state);
    QFETCH(bool, remote);
    QFETCH(QString, command);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, line);
    useTimings(shortTimings());
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(errors.isValid());
    int stopper = -1;
    if (state != u"closed") {
        openSession();
        if (state == u"answering") {
            QVERIFY(m_pty->write("+0100\r"));
            WAIT_VERIFY_WITH_TIMEOUT(m_session->isHeadingLive(), 3000);
        } else if (state == u"no reply") {
            WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::NoReply, 10000);
        } else {
            stopper = stopOutput();
            QVERIFY(stopper >= 0);
            WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Stalled, 5000);
        }
        m_pty->readAvailable();
    }

    if (remote) {
        Outcome given = Outcome::NoPort;
        if (command == u"goto")
            given = m_session->remoteGoTo(bearing(200));
        else if (command == u"clockwise")
            given = m_session->remoteTurnClockwise();
        else if (command == u"anticlockwise")
            given = m_session->remoteTurnAnticlockwise();
        else
            given = m_session->remoteStop();
        QCOMPARE(given, outcome);
        // A remote client never makes the session raise an error.
        QCOMPARE(errors.size(), 0);
    } else {
        bool taken = false;
        if (command == u"goto")
            taken = m_session->goTo(bearing(200));
        else if (command == u"clockwise")
            taken = m_session->turnClockwise();
        QCOMPARE(taken, outcome != Outcome::NoPort);
    }
    if (stopper >= 0) {
        QCOMPARE(::tcflow(stopper, TCOON), 0);
        ::close(stopper);
    }
    if (state == u"closed")
        return;
    QByteArray commands = m_pty->readCommands(line.size(), 3000);
    // Nothing more than that, whatever the polls.
    QTest::qWait(2 * m_session->pollInterval());
    commands += m_pty->readCommands(0, 0);
    QCOMPARE(commands, line);
}

void TestRotatorSession::goToThatChangesNothingSendsNothing()
{
    // The rule is tst_linkrules'; every client's go-to meets it here, once.
    useTimings(shortTimingsWithoutPolls());
    openSession();
    QVERIFY(m_session->goTo(bearing(100)));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1001\r"));
    QVERIFY(m_session->goTo(bearing(100)));
    QCOMPARE(m_session->remoteGoTo(bearing(100)), RotatorSession::CommandOutcome::ChangesNothing);
    QVERIFY(m_pty->write("+0099\r")); // arrived, within a degree
    WAIT_COMPARE_WITH_TIMEOUT(m_session->target(), std::nullopt, 2000);
    QVERIFY(m_session->goTo(bearing(100)));
    QCOMPARE(m_session->remoteGoTo(bearing(98)), RotatorSession::CommandOutcome::ChangesNothing);
    QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    QCOMPARE(m_session->remoteGoTo(bearing(97)), RotatorSession::CommandOutcome::Sent);
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M0976\r"));
}

void TestRotatorSession::unansweredPollsMeanNoReplyUntilTheNextReply()
{
    // How many polls make NoReply is the rules' (tst_linkrules); here the
    // polls and the replies on the line reach them.
    using State = RotatorSession::LinkState;
    useTimings(shortTimings());
    openSession();
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QVERIFY(states.isValid());
    // The first poll is answered, then the controller falls silent.
    QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    QVERIFY(m_pty->write("+0100\r"));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_session->reportedHeading()), 100, 2000);
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::NoReply, 10000);
    QCOMPARE(m_session->missedPolls(), LinkRules::kMissedPollsForNoReply);
    QCOMPARE(statesIn(states), QList<State>{State::NoReply});
    // Still open: commands go out, and polling goes on.
    QVERIFY(m_session->isConnected());
    QVERIFY(m_session->isPolling());
    QCOMPARE(int(m_session->reportedHeading()), 100);

    // Noise is no reply; the first reply is.
    QVERIFY(m_pty->write("xyz\r"));
    QTest::qWait(60);
    QCOMPARE(m_session->linkState(), State::NoReply);
    QVERIFY(m_pty->write("+0101\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 2000);
    QVERIFY(m_session->missedPolls() < LinkRules::kMissedPollsForNoReply);
    QCOMPARE(statesIn(states), (QList<State>{State::NoReply, State::Connected}));
}

void TestRotatorSession::bytesWithoutAWholeReplyAreNoReply()
{
    // A controller that answers every poll with the first bytes of a reply
    // and never the rest: bytes arrive, but no reply does.
    using State = RotatorSession::LinkState;
    useTimings(shortTimings());
    openSession();
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (m_pty->readAvailable().contains("C\r"))
            QVERIFY(m_pty->write("+1"));
    });
    answer.start(20);
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::NoReply, 10000);
    answer.stop();
    QCOMPARE(int(m_session->reportedHeading()), 0);
    QVERIFY(!m_session->isHeadingLive());
    QVERIFY(!m_session->modemOn());
    // A whole reply brings it back.
    QVERIFY(m_pty->write("+0100\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 2000);
    QCOMPARE(int(m_session->reportedHeading()), 100);
    QVERIFY(m_session->isHeadingLive());
}

void TestRotatorSession::headingIsLiveOnlyForThisConnectionWhileItAnswers()
{
    using State = RotatorSession::LinkState;
    useTimings(shortTimingsWithoutPolls());
    QSignalSpy live(m_session.get(), &RotatorSession::headingLiveChanged);
    QVERIFY(live.isValid());
    openSession();
    QVERIFY(!m_session->isHeadingLive());
    QVERIFY(m_pty->write("+0150\r"));
    WAIT_VERIFY_WITH_TIMEOUT(m_session->isHeadingLive(), 2000);
    QCOMPARE(int(m_session->reportedHeading()), 150);

    // Lost, then reopened by itself: the heading is the last connection's
    // until this one's controller answers.
    const QString path = m_pty->portPath();
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Lost, 3000);
    QVERIFY(!m_session->isHeadingLive());
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 3000);
    QVERIFY(!m_session->isHeadingLive());
    QCOMPARE(int(m_session->reportedHeading()), 150);
    QVERIFY(m_pty->write("+0010\r"));
    WAIT_VERIFY_WITH_TIMEOUT(m_session->isHeadingLive(), 2000);
    QCOMPARE(int(m_session->reportedHeading()), 10);

    // Another port selected while this one is open, with the first bytes of
    // a reply of the old line just received: none of it counts for the new one.
    QSignalSpy chunks(m_session.get(), &RotatorSession::replyReceived);
    QVERIFY(chunks.isValid());
    QVERIFY(m_pty->write("+12"));
    WAIT_COMPARE_WITH_TIMEOUT(chunks.size(), 1, 2000);
    PtyPair other(m_dir->filePath(QStringLiteral("ttyUSB1")));
    QVERIFY(other.isValid());
    QVERIFY(m_session->openPort(other.portPath()));
    QCOMPARE(m_session->linkState(), State::Connected);
    QVERIFY(!m_session->isHeadingLive());
    QVERIFY(other.write("00\r"));
    WAIT_COMPARE_WITH_TIMEOUT(chunks.size(), 2, 2000);
    QVERIFY(!m_session->isHeadingLive());
    QCOMPARE(int(m_session->reportedHeading()), 10);
    QVERIFY(other.write("+0033\r"));
    WAIT_VERIFY_WITH_TIMEOUT(m_session->isHeadingLive(), 2000);
    QCOMPARE(int(m_session->reportedHeading()), 33);

    // Closed: nothing is live.
    m_session->closePort();
    QVERIFY(!m_session->isHeadingLive());
    QList<bool> changes;
    for (const QList<QVariant> &call : std::as_const(live))
        changes.append(call.first().toBool());
    QCOMPARE(changes, (QList<bool>{true, false, true, false, true, false}));
}

void TestRotatorSession::targetFollowsGoToUntilDone_data()
{
    // After go to 100, what happens next, and the target after it: what the
    // rules make of each event is tst_linkrules'; here the replies, the
    // commands and the ports reach them.
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("target"); // -1: none
    QTest::newRow("heading on the way keeps it") << "reply 050" << 100;
    QTest::newRow("one degree short is arrival") << "reply 099" << -1;
    QTest::newRow("stop drops it") << "stop" << -1;
    QTest::newRow("closing the port drops it") << "close" << -1;
    QTest::newRow("a lost line keeps it: the controller carries on") << "lose" << 100;
    QTest::newRow("selecting the lost port again keeps it") << "lose, select it again" << 100;
    QTest::newRow("another port selected while lost drops it") << "lose, select another" << -1;
}

void TestRotatorSession::targetFollowsGoToUntilDone()
{
    QFETCH(QString, next);
    QFETCH(int, target);
    openSession();
    QSignalSpy changes(m_session.get(), &RotatorSession::targetChanged);
    QVERIFY(changes.isValid());
    QCOMPARE(m_session->target(), std::nullopt);
    QVERIFY(m_session->goTo(bearing(100)));
    QCOMPARE(wholeOrNone(m_session->target()), 100);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(wholeOrNone(changes.first().first().value<std::optional<angle::AntennaBearing>>()),
             100);

    if (next.startsWith(QLatin1String("reply "))) {
        QSignalSpy headings(m_session.get(), &RotatorSession::headingChanged);
        QVERIFY(m_pty->write("+0" + next.mid(6).toLatin1() + "\r"));
        WAIT_COMPARE_WITH_TIMEOUT(headings.size(), 1, 2000);
    } else if (next == u"stop") {
        QVERIFY(m_session->stop());
    } else if (next == u"close") {
        m_session->closePort();
    } else if (next == u"lose") {
        m_pty->closeMaster();
        WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), RotatorSession::LinkState::Lost, 3000);
    } else if (next.startsWith(u"lose, select")) {
        // The device path goes, and the operator picks a port before it is back.
        const QString path = m_pty->portPath();
        QVERIFY(QFile::remove(path));
        WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), RotatorSession::LinkState::Lost, 3000);
        PtyPair other(m_dir->filePath(QStringLiteral("ttyUSB0")));
        QVERIFY(other.isValid());
        if (next == u"lose, select it again")
            QVERIFY(QFile::link(m_pty->slavePath(), path));
        QVERIFY(m_session->openPort(next == u"lose, select it again" ? path : other.portPath()));
        QCOMPARE(m_session->linkState(), RotatorSession::LinkState::Connected);
        QCOMPARE(wholeOrNone(m_session->target()), target);
        m_session->closePort();
        return;
    }
    QCOMPARE(wholeOrNone(m_session->target()), target);
    QCOMPARE(wholeOrNone(changes.last().first().value<std::optional<angle::AntennaBearing>>()),
             target);
}

void TestRotatorSession::lostPortIsReopenedWhenItsPathComesBack()
{
    using State = RotatorSession::LinkState;
    useTimings(shortTimings());
    openSession();
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(states.isValid() && errors.isValid());
    const QString path = m_pty->portPath();

    // The adapter is pulled: its device path goes.
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Lost, 3000);
    QCOMPARE(m_session->recoveringPath(), path);
    QTest::qWait(m_session->pollInterval() + 50);
    QCOMPARE(m_session->linkState(), State::Lost); // nothing to open yet
    m_pty->readAvailable();

    // It comes back under the same name: reopened with no one asking.
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 3000);
    QCOMPARE(statesIn(states), (QList<State>{State::Lost, State::Reopening, State::Connected}));
    QCOMPARE(m_session->recoveringPath(), QString());
    QVERIFY(errors.isEmpty());
    QVERIFY(m_session->isPolling());
    QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    // The same line settings as at the first open.
    termios settings{};
    QVERIFY(m_pty->slaveSettings(&settings));
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QVERIFY(!(settings.c_cflag & PARENB));
    QVERIFY(settings.c_cflag & CSTOPB);
}

void TestRotatorSession::closedPortIsNeverReopened()
{
    using State = RotatorSession::LinkState;
    useTimings(shortTimings());
    const int reopenWithinMs = shortTimings().reopenSettleMs + shortTimings().reopenRetryMs + 50;
    openSession();
    const QString path = m_pty->portPath();
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Lost, 3000);
    // "Close port" while waiting ends the wait.
    m_session->closePort();
    QCOMPARE(m_session->linkState(), State::Closed);
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    QTest::qWait(reopenWithinMs);
    QCOMPARE(m_session->linkState(), State::Closed);
    QVERIFY(!m_session->link().isOpen());
    QCOMPARE(m_pty->readAvailable(), QByteArray());

    // Nor a port closed while open, when its path goes and comes back.
    QVERIFY(m_session->openPort(path));
    m_session->closePort();
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    QTest::qWait(reopenWithinMs);
    QCOMPARE(m_session->linkState(), State::Closed);
    QVERIFY(!m_session->link().isOpen());
}

void TestRotatorSession::failedReopenIsQuietAndTriedAgain()
{
    using State = RotatorSession::LinkState;
    useTimings(shortTimings());
    openSession();
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QVERIFY(errors.isValid() && states.isValid());
    const QString path = m_pty->portPath();
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Lost, 3000);

    // Back, but another program takes it first.
    auto holder = std::make_unique<QSerialPort>(m_pty->slavePath());
    QVERIFY(holder->open(QIODevice::ReadWrite));
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    WAIT_VERIFY_WITH_TIMEOUT(statesIn(states).count(State::Reopening) >= 2, 5000);
    QCOMPARE(statesIn(states).mid(0, 4),
             (QList<State>{State::Lost, State::Reopening, State::Lost, State::Reopening}));
    QVERIFY(errors.isEmpty()); // no box for an attempt nobody asked for
    QVERIFY(!m_session->link().isOpen());

    // Once it is free, a later attempt opens it.
    holder.reset();
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 5000);
    QVERIFY(errors.isEmpty());
}

void TestRotatorSession::changedPathIsTriedAtOnceWhateverTheBackOff()
{
    // The lost port's path comes back first as something that is no device
    // (a file), tried and put off for a minute; then the device itself takes
    // its place, and is opened at once instead of at the next retry.
    using State = RotatorSession::LinkState;
    LinkTimings timings = shortTimingsWithoutPolls();
    timings.reopenRetryMs = 60000;
    timings.reopenRetryLongestMs = 60000;
    useTimings(timings);
    openSession();
    QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
    QSignalSpy errors(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(states.isValid() && errors.isValid());
    const QString path = m_pty->portPath();
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Lost, 3000);

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a device\n");
    file.close();
    WAIT_VERIFY_WITH_TIMEOUT(statesIn(states).count(State::Reopening) == 1 &&
                                 m_session->linkState() == State::Lost,
                             5000);
    QVERIFY(!m_session->link().isOpen());

    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    QElapsedTimer sinceBack;
    sinceBack.start();
    WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Connected, 10000);
    qInfo("reopened %lld ms after the device came back", sinceBack.elapsed());
    QVERIFY(errors.isEmpty());
    QVERIFY(m_session->link().isOpen());
}

QTEST_GUILESS_MAIN(TestRotatorSession)
#include "tst_rotatorsession.moc"
