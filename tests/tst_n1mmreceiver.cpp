/*
 * Sends real UDP datagrams to a receiver and reads what its rotator session then writes to the far
 * end of a pseudo-terminal. A datagram ends up carried out, dropped, or left for another rotor,
 * and the receiver's three counters tell the tests when it has been dealt with. init() builds the
 * chain from the terminal through the session to the receiver, and cleanup() takes it down from
 * the other end. Tests that compare bytes on the line mostly hold polling first, so that commands
 * stand alone there. Log lines are checked too, as they are the trace a refused datagram leaves.
 */
#include "net/N1mmReceiver.h"
#include "net/RefusalLog.h"
#include "rotator/RotatorSession.h"
#include "support/Bearings.h"
#include "support/LogCapture.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/SimProcess.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

// The UDP receiver for contest loggers' rotor messages in front of a rotator
// session on a pseudo-terminal, datagrams sent over the loopback address.
class TestN1mmReceiver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void messagesReachTheLine_data();
    void messagesReachTheLine();
    void droppedDatagramsAreLogged_data();
    void droppedDatagramsAreLogged();
    void burstOfDatagramsPutsOneGoToInFlight_data();
    void burstOfDatagramsPutsOneGoToInFlight();
    void goToRefusedWhileTheControllerCannotBeHeard_data();
    void goToRefusedWhileTheControllerCannotBeHeard();
    void withThePortClosedNothingHappens();
    void namesFromADatagramAreEscapedInTheLog_data();
    void namesFromADatagramAreEscapedInTheLog();
    void refusalLinesAreLimitedPerSender();
    void addressInUseIsRefused();

private:
    // A new session on short timings, and a receiver in front of it.
    void useShortTimings();
    void send(const QByteArray &datagram);
    // Waits until the receiver has dealt with count datagrams in all.
    bool handled(qint64 count);

    // Each of these is built anew by init(). The receiver and the spy refer to the session by
    // plain pointer, so the session has to outlive both.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<RotatorSession> m_session;
    std::unique_ptr<N1mmReceiver> m_receiver;
    std::unique_ptr<QSignalSpy> m_sessionErrors;
    // One socket for the whole run, not rebuilt by init(). It is never bound explicitly; its first
    // write gives it a local port.
    QUdpSocket m_logger;
};

void TestN1mmReceiver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS5")));
    QVERIFY(m_pty->isValid());
    m_session = std::make_unique<RotatorSession>();
    m_sessionErrors = std::make_unique<QSignalSpy>(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(m_sessionErrors->isValid());
    m_receiver = std::make_unique<N1mmReceiver>(m_session.get());
    // Port 0 lets the system choose a free port, so runs side by side do not collide. send() asks
    // the receiver for the port it got.
    QVERIFY2(m_receiver->listen(QHostAddress::LocalHost, 0), qPrintable(m_receiver->errorString()));
    QVERIFY(m_receiver->localPort() != 0);
}

void TestN1mmReceiver::cleanup()
{
    // Nothing a datagram does may make the session raise an error: the
    // window would show it in a box.
    if (m_sessionErrors)
        QCOMPARE(m_sessionErrors->size(), 0);
    // Users go before what they use: the receiver and the spy before the session, the session
    // before the terminal it may still have open, and the folder that holds the port's path last.
    m_receiver.reset();
    m_sessionErrors.reset();
    m_session.reset();
    m_pty.reset();
    m_dir.reset();
}

// Looks up the port at each call, so it still works after useShortTimings() has put a new receiver
// on another port.
void TestN1mmReceiver::send(const QByteArray &datagram)
{
    QCOMPARE(m_logger.writeDatagram(datagram, QHostAddress::LocalHost, m_receiver->localPort()),
             qint64(datagram.size()));
}

// The count is a running total for this receiver, not a number of new datagrams: a test that has
// already waited for one passes 2 for the next. Adding the three counters makes the wait
// independent of how a datagram was judged.
bool TestN1mmReceiver::handled(qint64 count)
{
    return waitUntil(
        [&] {
            return m_receiver->carriedOut() + m_receiver->dropped() +
                       m_receiver->forOtherRotors() >=
                   count;
        },
        3000);
}

// An empty onTheLine means that nothing may be sent. In these rows the figure after the
// three-digit bearing is the last digit of the sum of its digits: 015 is followed by 6, and 055,
// with a sum of 10, by 0. A new row needs the same.
void TestN1mmReceiver::messagesReachTheLine_data()
{
    QTest::addColumn<QString>("rotorName"); // --n1mm-rotor; empty: all
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("onTheLine");
    QTest::addColumn<int>("target"); // -1: none

    const QByteArray goTo55 =
        "<N1MMRotor><rotor>Yagi</rotor><goazi>55.0</goazi><offset>0.0</offset>"
        "<bidirectional>0</bidirectional><freqband>14</freqband></N1MMRotor>";
    QTest::newRow("go-to") << "" << goTo55 << QByteArray("M0550\r") << 55;
    QTest::newRow("go-to for the rotor asked for")
        << "yagi" << goTo55 << QByteArray("M0550\r") << 55;
    // 350 + 25 = 375, a turn less is 15.
    QTest::newRow("go-to with an offset, wrapping")
        << ""
        << QByteArray("<N1MMRotor><rotor>Yagi</rotor><goazi>350.0</goazi>"
                      "<offset>25.0</offset></N1MMRotor>")
        << QByteArray("M0156\r") << 15;
    QTest::newRow("go-to with a decimal comma")
        << "" << QByteArray("<N1MMRotor><goazi>122,5</goazi><offset>0,0</offset></N1MMRotor>")
        << QByteArray("M1236\r") << 123;
    QTest::newRow("stop") << "Yagi"
                          << QByteArray("<N1MMRotor><stop><rotor>Yagi</rotor>"
                                        "<freqband>14</freqband></stop></N1MMRotor>")
                          << QByteArray("S\r") << -1;
    // The same datagram as in the first two rows, now with a different name asked for: it has to
    // leave both the line and the target untouched.
    QTest::newRow("another rotor's go-to") << "Dipole" << goTo55 << QByteArray() << -1;
    QTest::newRow("another rotor's stop")
        << "Dipole" << QByteArray("<N1MMRotor><stop><rotor>Yagi</rotor></stop></N1MMRotor>")
        << QByteArray() << -1;
    // With a name set, a message that names no rotor is not taken as meant for this one.
    QTest::newRow("no rotor named, one asked for")
        << "Yagi" << QByteArray("<N1MMRotor><goazi>55</goazi></N1MMRotor>") << QByteArray() << -1;
    QTest::newRow("the modem has no message")
        << "" << QByteArray("<N1MMRotor><power>on</power><modem>O</modem></N1MMRotor>")
        << QByteArray() << -1;
}

void TestN1mmReceiver::messagesReachTheLine()
{
    QFETCH(QString, rotorName);
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, onTheLine);
    QFETCH(int, target);
    // The port is opened before the datagram goes out, since with a closed port both go-to and
    // stop are refused.
    QVERIFY(m_session->openPort(m_pty->portPath()));
    // Polls would otherwise mix with the commands and upset the exact byte comparisons below.
    m_session->holdPolling(true);
    m_receiver->setRotorName(rotorName);
    // ignoreMessage also makes the test fail if the warning does not come, so it is set just for
    // the row that is dropped with it.
    if (datagram.contains("<power>"))
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("neither goazi nor stop")));

    send(datagram);
    if (onTheLine.isEmpty()) {
        // A command would be on the line by the time the datagram is dealt with.
        QVERIFY(handled(1));
        QCOMPARE(m_pty->readAtLeast(1, 50), QByteArray());
    } else {
        QCOMPARE(m_pty->readAtLeast(onTheLine.size(), 3000), onTheLine);
        QCOMPARE(m_receiver->carriedOut(), 1);
    }
    // Catches a second command behind the expected one, which the reads above would not show.
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    QCOMPARE(wholeOrNone(m_session->target()), target);
}

void TestN1mmReceiver::droppedDatagramsAreLogged_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("logged");

    // The first byte is NUL, so the length must be given or the datagram would be empty. That case
    // has a row of its own below.
    QTest::newRow("garbage") << QByteArray("\x00\xff garbage <<<", 14) << "not well-formed XML";
    QTest::newRow("half a message") << QByteArray("<N1MMRotor><goazi>55") << "not well-formed XML";
    QTest::newRow("another message")
        << QByteArray("<RadioInfo><Freq>1420000</Freq></RadioInfo>") << "not an N1MMRotor message";
    QTest::newRow("azimuth a word")
        << QByteArray("<N1MMRotor><goazi>north</goazi></N1MMRotor>") << "not a number";
    // Well-formed and a valid go-to apart from the padding, so length is what it is refused for.
    QTest::newRow("oversize")
        << QByteArray("<N1MMRotor><goazi>55</goazi></N1MMRotor>").leftJustified(9000, ' ')
        << "too long";
    // UDP delivers a datagram without content as well. It must be read and counted like any other,
    // or handled() would wait in vain.
    QTest::newRow("empty datagram") << QByteArray() << "not well-formed XML";
    // What rotctld's set_pos takes, and nothing folded in from beyond it.
    QTest::newRow("goazi 1e300") << QByteArray("<N1MMRotor><goazi>1e300</goazi></N1MMRotor>")
                                 << "goazi or goazi plus offset is outside -180 to 540";
    QTest::newRow("offset -1e308")
        << QByteArray("<N1MMRotor><goazi>10</goazi><offset>-1e308</offset></N1MMRotor>")
        << "goazi or goazi plus offset is outside -180 to 540";
    QTest::newRow("goazi 541") << QByteArray("<N1MMRotor><goazi>541</goazi></N1MMRotor>")
                               << "goazi or goazi plus offset is outside -180 to 540";
}

void TestN1mmReceiver::droppedDatagramsAreLogged()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, logged);
    QVERIFY(m_session->openPort(m_pty->portPath()));
    m_session->holdPolling(true);

    // The text becomes part of a regular expression without being escaped. A new row whose text
    // has brackets, dots or the like would need QRegularExpression::escape.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignored: .*") + logged));
    send(datagram);
    QVERIFY(handled(1));
    QCOMPARE(m_receiver->dropped(), 1);
    QCOMPARE(m_pty->readAtLeast(1, 50), QByteArray());

    // The next good one is still taken.
    send("<N1MMRotor><goazi>200</goazi></N1MMRotor>");
    QCOMPARE(m_pty->readAtLeast(6, 3000), QByteArray("M2002\r"));
}

// Replaces the session from init(), so it has to run before the port is opened. The receiver and
// spy are dropped first because they point at the old session. The new receiver starts with its
// counters at zero and no rotor name set.
void TestN1mmReceiver::useShortTimings()
{
    m_receiver.reset();
    m_sessionErrors.reset();
    m_session = std::make_unique<RotatorSession>(shortTimings());
    m_sessionErrors = std::make_unique<QSignalSpy>(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(m_sessionErrors->isValid());
    m_receiver = std::make_unique<N1mmReceiver>(m_session.get());
    QVERIFY2(m_receiver->listen(QHostAddress::LocalHost, 0), qPrintable(m_receiver->errorString()));
}

void TestN1mmReceiver::burstOfDatagramsPutsOneGoToInFlight_data()
{
    // A logger sending its rotor message again and again, all at once.
    QTest::addColumn<QList<int>>("azimuths");
    QTest::addColumn<QByteArray>("first"); // on the line
    QTest::addColumn<QByteArray>("last");

    // Round brackets matter: this is a list of a hundred entries of 250, while braces would make a
    // list of the two numbers.
    QTest::newRow("the same go-to a hundred times: one on the line")
        << QList<int>(100, 250) << QByteArray("M2507\r") << QByteArray("M2507\r");
    QList<int> alternating;
    // Even steps ask for 200 and odd ones for 202. The last step, 99, is odd, which is why the
    // burst must end with the command for 202.
    for (int i = 0; i < 100; ++i)
        alternating.append(200 + 2 * (i % 2)); // a degree apart is within the threshold
    // The first goes; each later one replaces the one waiting, or takes it
    // back when it is the one the controller already has; the last goes last.
    QTest::newRow("200 and 202 by turns: the first and the last")
        << alternating << QByteArray("M2002\r") << QByteArray("M2024\r");
}

void TestN1mmReceiver::burstOfDatagramsPutsOneGoToInFlight()
{
    QFETCH(QList<int>, azimuths);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QVERIFY(m_session->openPort(m_pty->portPath()));
    m_session->holdPolling(true);
    // Sent before the receiver reads any: one burst.
    QElapsedTimer taking;
    taking.start();
    for (const int azimuth : azimuths)
        send("<N1MMRotor><rotor>Yagi</rotor><goazi>" + QByteArray::number(azimuth) +
             ".0</goazi><offset>0.0</offset></N1MMRotor>");
    // Timed up to here, because the longer the receiver takes over the burst, the more go-tos the
    // line can finish in the meantime.
    QVERIFY(handled(azimuths.size()));
    const qint64 takingNs = taking.nsecsElapsed();
    // A go-to that is replaced while waiting, or that the controller already has, still counts as
    // carried out: the total is 100 although one or two commands normally reach the line.
    QCOMPARE(m_receiver->carriedOut(), azimuths.size());
    QByteArray line;
    QVERIFY(waitUntil([&] {
        line += m_pty->readAvailable();
        return line.endsWith(last);
    }));
    // Nothing more, even once the line has had time for all of them.
    QTest::qWait(azimuths.size() * 7 + 50);
    line += m_pty->readAvailable();
    // A go-to the controller already has is never sent again; of two that
    // differ, one more for every go-to's time on the line that taking the
    // burst lasted (none unless the machine is busy).
    const qint64 mostGoTos =
        first == last ? 1 : 2 + takingNs / (last.size() * byteTimeNs(kControllerLine));
    // A go-to is six bytes long, so a remainder would mean a torn or foreign command. Where first
    // and last differ, starting with one and ending with the other already proves that at least
    // two were sent; the limit keeps the number from growing with the burst.
    QVERIFY2(line.startsWith(first) && line.size() % 6 == 0 && line.size() / 6 <= mostGoTos,
             line.constData());
    // Whatever was skipped on the way, the target must be what the logger asked for last.
    QCOMPARE(wholeOrNone(m_session->target()), azimuths.last());
}

void TestN1mmReceiver::goToRefusedWhileTheControllerCannotBeHeard_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("goToWhy");
    QTest::addColumn<QString>("stopSays");
    QTest::newRow("no reply") << "no reply"
                              << "the controller does not answer"
                              << "sent, but the controller does not answer";
    QTest::newRow("line stalled") << "stalled"
                                  << "the serial line takes no bytes"
                                  << "kept: the serial line takes no bytes";
}

// Polling is not held here, because the session finds out about the state of the link from its own
// traffic.
void TestN1mmReceiver::goToRefusedWhileTheControllerCannotBeHeard()
{
    // Nothing a logger asked for moves the antenna late; its stop goes out.
    using State = RotatorSession::LinkState;
    QFETCH(QString, state);
    QFETCH(QString, goToWhy);
    QFETCH(QString, stopSays);
    useShortTimings();
    QVERIFY(m_session->openPort(m_pty->portPath()));
    int stopper = -1;
    // A second descriptor on the terminal stops its output with tcflow, which acts on the terminal
    // and not just on this descriptor. What the session writes then stays stuck. In the other row
    // the line works, but the test never answers the polls.
    if (state == u"stalled") {
        stopper = ::open(QFile::encodeName(m_pty->slavePath()).constData(),
                         O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(stopper >= 0);
        QCOMPARE(::tcflow(stopper, TCOOFF), 0);
        WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::Stalled, 5000);
    } else {
        WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), State::NoReply, 10000);
    }
    // Clears out what was sent while the state was being reached, so that it is not taken for an
    // effect of the datagrams.
    m_pty->readAvailable();

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("ignored: go to 55: ") + goToWhy));
    send("<N1MMRotor><rotor>Yagi</rotor><goazi>55.0</goazi></N1MMRotor>");
    QVERIFY(handled(1));
    QCOMPARE(m_receiver->dropped(), 1);
    QCOMPARE(m_receiver->carriedOut(), 0);
    // The refused go-to must not be remembered as a target, or it could be sent once the
    // controller is heard again.
    QCOMPARE(m_session->target(), std::nullopt);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("stop from .* ") + stopSays));
    send("<N1MMRotor><stop><rotor>Yagi</rotor></stop></N1MMRotor>");
    // Two in all: the go-to dropped above and this stop.
    QVERIFY(handled(2));
    // The stop counts as carried out in both states, even on the stalled line where it is still
    // waiting to go out.
    QCOMPARE(m_receiver->carriedOut(), 1);
    if (stopper >= 0) {
        // Output has to run again before the read below, as a stop kept by the stalled line can
        // only come out then.
        QCOMPARE(::tcflow(stopper, TCOON), 0);
        ::close(stopper);
    }
    // One stop and no go-to: the refused command for 55 must not turn up next to it.
    QCOMPARE(m_pty->readCommands(2, 3000), QByteArray("S\r"));
    // Two poll intervals leave time for a late command to show itself before the line is checked
    // once more.
    QTest::qWait(2 * m_session->pollInterval());
    QCOMPARE(m_pty->readCommands(0, 0), QByteArray());
}

void TestN1mmReceiver::withThePortClosedNothingHappens()
{
    // Each call covers one warning, and both the go-to and the stop below must produce theirs, so
    // the line is there twice.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("port is not open")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("port is not open")));
    send("<N1MMRotor><goazi>55</goazi></N1MMRotor>");
    send("<N1MMRotor><stop/></N1MMRotor>");
    QVERIFY(handled(2));
    QCOMPARE(m_receiver->carriedOut(), 0);
    QCOMPARE(m_session->target(), std::nullopt);
    // cleanup() checks that the session raised no error.
}

// The expected texts have doubled backslashes because they are C++ literals: "\\n" here is a
// backslash and an n in the log. The rows place unusual characters both in the rotor name and in
// the band, as each is logged.
void TestN1mmReceiver::namesFromADatagramAreEscapedInTheLog_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("logged"); // in the one line logged for it
    QTest::addColumn<QByteArray>("onTheLine");

    // This panel's rotor is "Yagi": another rotor's message is logged as
    // ignored, with its name; a go-to for Yagi with its band.
    QTest::newRow("newline in another rotor's name")
        << QByteArray("<N1MMRotor><rotor>Dipole\nombrelbeam: ombrel.n1mm: go to 0 from "
                      "127.0.0.1</rotor><goazi>55</goazi></N1MMRotor>")
        << "for rotor Dipole\\nombrelbeam: ombrel.n1mm: go to 0 from 127.0.0.1 ignored"
        << QByteArray();
    // Sent as a reference because XML turns a carriage return written directly into a line feed,
    // so that the row would test the newline again.
    QTest::newRow("carriage return written as a reference")
        << QByteArray("<N1MMRotor><rotor>Dip&#13;ole</rotor><goazi>55</goazi></N1MMRotor>")
        << "for rotor Dip\\role ignored" << QByteArray();
    // The three bytes are U+202E in UTF-8. The blank after them is needed in the source as well: a
    // hex escape takes in all hex digits that follow, and would swallow the "de" of the next word.
    QTest::newRow("right-to-left override in the band")
        << QByteArray("<N1MMRotor><rotor>Yagi</rotor><goazi>55</goazi>"
                      "<freqband>14\xE2\x80\xAE devlove</freqband></N1MMRotor>")
        << "band 14\\u202E devlove)" << QByteArray("M0550\r");
    QTest::newRow("next line and line separator in the band")
        << QByteArray("<N1MMRotor><rotor>Yagi</rotor><goazi>55</goazi>"
                      "<freqband>7\xC2\x85x\xE2\x80\xA8y\\z</freqband></N1MMRotor>")
        << "band 7\\x85x\\u2028y\\\\z)" << QByteArray("M0550\r");
    // The two invisible characters make the name differ from "Yagi", so the stop is left for
    // another rotor and nothing goes on the line.
    QTest::newRow("isolate and mark in a stop's rotor")
        << QByteArray("<N1MMRotor><stop><rotor>Yagi\xE2\x81\xA6\xE2\x80\x8F</rotor>"
                      "</stop></N1MMRotor>")
        << "for rotor Yagi\\u2066\\u200F ignored" << QByteArray();
}

void TestN1mmReceiver::namesFromADatagramAreEscapedInTheLog()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, logged);
    QFETCH(QByteArray, onTheLine);
    QVERIFY(m_session->openPort(m_pty->portPath()));
    m_session->holdPolling(true);
    m_receiver->setRotorName(QStringLiteral("Yagi"));
    // Started after the port is open, so that the count of one line below covers the datagram
    // alone.
    LogCapture log("ombrel.n1mm");

    send(datagram);
    QVERIFY(handled(1));
    if (!onTheLine.isEmpty())
        QCOMPARE(m_pty->readAtLeast(onTheLine.size(), 3000), onTheLine);
    // Escaping must leave the entry as a single line. The check also guards constFirst() below, as
    // a failed comparison ends the test here.
    QCOMPARE(log.lines().size(), 1);
    const QString line = log.lines().constFirst();
    QVERIFY2(line.contains(logged), qPrintable(line));
    // The escaped form being present does not prove that the raw character is gone, so each one is
    // looked for as well.
    for (const char16_t raw : {u'\n', u'\r', u'\u0085', u'\u2028', u'\u202E', u'\u2066', u'\u200F'})
        QVERIFY2(!line.contains(QChar(raw)), qPrintable(line));
}

void TestN1mmReceiver::refusalLinesAreLimitedPerSender()
{
    // One sender floods the port with what is no rotor message; another
    // sends a few. The flood gets its share of lines for the window and one
    // line that counts the rest when it ends; the other sender's lines are
    // all written.
    constexpr int kFlood = 40;
    // Has to stay within kLinesPerWindow, as the lines of this sender are all expected in the log,
    // while kFlood has to exceed it.
    constexpr int kFew = 3;
    constexpr int kShare = net::RefusalLog::kLinesPerWindow;
    // The window must be long enough for all 43 datagrams to be handled inside it, or the flood
    // would get a second share. Its length also appears in the expected text as "2 s".
    m_receiver->setRefusalLogWindow(std::chrono::milliseconds(2000));
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    LogCapture log("ombrel.n1mm");

    for (int i = 0; i < kFlood; ++i)
        send("flood");
    for (int i = 0; i < kFew; ++i)
        other.writeDatagram("few", QHostAddress::LocalHost, m_receiver->localPort());
    QVERIFY(handled(kFlood + kFew));
    // The limit applies to the log and not to the counting: refusals that are not written still
    // count as dropped.
    QCOMPARE(m_receiver->dropped(), kFlood + kFew);
    const QString fromFlood =
        QStringLiteral("datagram from 127.0.0.1 port %1 ignored").arg(m_logger.localPort());
    const QString fromOther =
        QStringLiteral("datagram from 127.0.0.2 port %1 ignored").arg(other.localPort());
    QCOMPARE(log.linesWith(fromFlood).size(), kShare);
    QCOMPARE(log.linesWith(fromOther).size(), kFew);

    // The window ends: the rest of the flood is counted in one line.
    const QString counted =
        QStringLiteral("%1 more datagrams from 127.0.0.1 ignored in the last 2 s, not logged "
                       "one by one")
            .arg(kFlood - kShare);
    // The summary comes when the window ends, without another datagram to set it off, so the test
    // just waits for it.
    QVERIFY2(waitUntil([&] { return !log.linesWith(counted).isEmpty(); }, 10000),
             qPrintable(log.lines().join(u'\n')));
    // The other sender had no lines held back and therefore gets no summary.
    QCOMPARE(log.linesWith(QStringLiteral("more datagrams")).size(), 1);

    // A new window: the flood's next refusal is written again.
    send("again");
    QVERIFY(handled(kFlood + kFew + 1));
    QCOMPARE(log.linesWith(fromFlood).size(), kShare + 1);
    // The whole log: the flood's share, the three of the other sender, one summary and the one
    // refusal from the new window.
    QCOMPARE(log.lines().size(), kShare + kFew + 1 + 1);
}

// The second receiver asks for the very port that the first one holds. It must report failure
// through its return value and error(), so that a caller can tell a taken port from other causes.
void TestN1mmReceiver::addressInUseIsRefused()
{
    N1mmReceiver second(m_session.get());
    QVERIFY(!second.listen(QHostAddress::LocalHost, m_receiver->localPort()));
    QCOMPARE(second.error(), QAbstractSocket::AddressInUseError);
}

// Sockets and timers need an event loop, which a core application provides without any display.
QTEST_GUILESS_MAIN(TestN1mmReceiver)
#include "tst_n1mmreceiver.moc"
