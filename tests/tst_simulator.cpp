/*
 * Starts the simulator as a separate process for each case and talks to it as a panel would, over
 * a pseudo-terminal. LineEnd is the test's end of that line: it sends command bytes, gathers what
 * comes back and remembers how it was split into reads, while SimProcess gives access to the
 * simulator's output and event log. The tests use both sides: bytes show what a panel would see,
 * and waiting for an event makes sure a command was taken before the next step relies on it. A
 * fresh temporary folder for each row keeps a link left by one case away from the next.
 */
#include "sim/SimLog.h"
#include "support/SimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// The panel's end of the line, opened raw like a serial port.
class LineEnd {
public:
    // If the open fails, the descriptor stays negative and isOpen() tells the caller. O_NOCTTY
    // keeps the line from becoming the controlling terminal, O_NONBLOCK lets readNow() come back
    // when nothing is waiting, and O_CLOEXEC keeps the descriptor out of programs started later.
    explicit LineEnd(const QString &path)
    {
        m_fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // Raw mode turns off echo, line editing and the change of carriage return to newline.
        // Without it replies could be held back or altered, and their "\r" would not match.
        struct termios settings {};
        ::tcgetattr(m_fd, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(m_fd, TCSANOW, &settings);
    }
    // Takes over an open descriptor and closes it in the end. It has to be non-blocking already,
    // since readNow() reads until nothing is left.
    explicit LineEnd(int fd)
        : m_fd(fd)
    {
    }
    ~LineEnd() { close(); }
    // A copy would close the same descriptor a second time, perhaps after its number had been
    // given to another file.
    LineEnd(const LineEnd &) = delete;
    LineEnd &operator=(const LineEnd &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // May be called early, as realDevice() does to play a lost line; the -1 makes the destructor's
    // later call do nothing.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // A short write counts as failure and is not continued.
    bool send(const QByteArray &bytes) const
    {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Reads what is waiting; every read that got bytes is one burst.
    void readNow()
    {
        // Bytes already waiting together come out of one read, so a burst boundary shows a pause
        // only if the caller reads often enough, as the waiting loops do.
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                m_received.append(buffer, n);
                m_bursts.append(QByteArray(buffer, n));
                continue;
            }
            // End of file, or an error such as EIO, means the other end has gone. EAGAIN means
            // only that nothing is waiting, and after EINTR the next call goes on reading.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                m_ended = true;
            return;
        }
    }

    QByteArray received() const { return m_received; }
    QByteArrayList bursts() const { return m_bursts; }
    bool ended() const { return m_ended; }
    void forget()
    {
        // Reads first, so that bytes still waiting in the system are dropped along with those
        // already gathered. The ended mark is kept.
        readNow();
        m_received.clear();
        m_bursts.clear();
    }

    // Sends a poll and returns the status reply that answers it, or nothing.
    std::optional<QByteArray> poll()
    {
        // Without this an older reply could pass for the answer to the new poll.
        forget();
        if (!send("C\r"))
            return std::nullopt;
        // A plus, the modem digit, three heading digits and a carriage return: "+1045\r" is modem
        // on, heading 45. The pattern is not anchored, so other bytes before the reply do no harm.
        static const QRegularExpression reply(QStringLiteral("\\+[01]\\d{3}\\r"));
        QRegularExpressionMatch match;
        const bool answered = waitUntil([&] {
            readNow();
            // Latin-1 maps each byte to one character, so noise cannot upset the conversion and
            // toLatin1() gives the same bytes back.
            match = reply.match(QString::fromLatin1(m_received));
            return match.hasMatch();
        });
        if (!answered)
            return std::nullopt;
        return match.captured().toLatin1();
    }
    QByteArray pollReply() { return poll().value_or("<no reply>"); }
    // Skips the plus and the modem digit: "+0180\r" gives "180" and so 180. Without a reply the
    // result is -1, which no reply can give.
    int pollHeading()
    {
        const std::optional<QByteArray> reply = poll();
        return reply ? reply->mid(2, 3).toInt() : -1;
    }

private:
    int m_fd = -1;
    QByteArray m_received;
    QByteArrayList m_bursts;
    bool m_ended = false;
};

// Uses the simulator's own escaping, so that bytes seen on the line can be looked up in its log.
QString escaped(const QByteArray &bytes)
{
    return QString::fromLatin1(sim::escapeBytes(bytes));
}

} // namespace

class TestSimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its rows; a skip or failure here
    // keeps that row from running.
    void init();

    void pollAnswer_data();
    void pollAnswer();
    void turnThenStop_data();
    void turnThenStop();
    void endStop_data();
    void endStop();
    void goToReachesTarget();
    void goToWithWrongCheckDigitIsIgnored();
    void unknownInputIsIgnored_data();
    void unknownInputIsIgnored();
    void modemSwitch();
    void reopenedManyTimes();

    void replyDelay();
    void splitReplies_data();
    void splitReplies();
    void noise();
    void silentAfter();
    void closeAfter();

    void signalRemovesLink_data();
    void signalRemovesLink();
    void staleLinkReplaced();
    void existingPathKept_data();
    void existingPathKept();
    void badOptions_data();
    void badOptions();
    void realDevice();

private:
    // Usable only after init() has made the folder. The simulator creates the link, except where a
    // test puts something there beforehand.
    QString linkPath() const { return m_dir->filePath(QStringLiteral("ttyRotator")); }
    QStringList withLink(QStringList arguments) const
    {
        arguments << QStringLiteral("--link") << linkPath();
        return arguments;
    }

    // Replaced by init() for each row, which also deletes the previous folder and what is left in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSimulator::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_SIM"))
        QSKIP("OMBREL_SIM does not name the simulator program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSimulator::pollAnswer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reply");
    // North is reported as 360, so no heading given and a start at 0 bring the same reply.
    QTest::newRow("defaults: north, modem off") << QStringList{} << QByteArray("+0360\r");
    QTest::newRow("start at 0 reports north")
        << QStringList{"--heading", "0"} << QByteArray("+0360\r");
    QTest::newRow("two digits padded, modem on")
        << QStringList{"--heading", "45", "--modem", "on"} << QByteArray("+1045\r");
    QTest::newRow("three digits") << QStringList{"--heading", "123"} << QByteArray("+0123\r");
    QTest::newRow("one digit") << QStringList{"--heading", "7"} << QByteArray("+0007\r");
}

void TestSimulator::pollAnswer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reply);
    SimProcess sim;
    QVERIFY2(sim.start(withLink(arguments)), sim.rawLog().constData());
    QCOMPARE(sim.readyPath(), linkPath());
    QVERIFY(sim.standardOutput().contains("pty /dev/"));
    QVERIFY(QFileInfo(linkPath()).isSymLink());

    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QCOMPARE(line.pollReply(), QByteArray(reply));
    // Nothing else came with it.
    QCOMPARE(line.received(), reply);
    // The reply may reach the test before its log line does, so the log is awaited before the
    // events are copied. The pattern is a regular expression, and the plus and backslashes in the
    // escaped reply must be taken literally.
    QVERIFY(sim.waitForEvent(QStringLiteral("tx ") + QRegularExpression::escape(escaped(reply))));
    const QStringList events = sim.events();
    QVERIFY(events.contains(QStringLiteral("rx C")));
    for (const QString &event : events)
        QVERIFY2(!event.startsWith(QStringLiteral("UNSTAMPED")), qPrintable(event));
}

void TestSimulator::turnThenStop_data()
{
    QTest::addColumn<QByteArray>("command");
    // The sign of the heading's change, used to measure both turns as a positive distance.
    QTest::addColumn<int>("direction");
    QTest::newRow("anticlockwise") << QByteArray("L\r") << -1;
    QTest::newRow("clockwise") << QByteArray("R\r") << 1;
}

void TestSimulator::turnThenStop()
{
    QFETCH(QByteArray, command);
    QFETCH(int, direction);
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", "180", "--speed", "20"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QCOMPARE(line.pollHeading(), 180);

    QVERIFY(line.send(command));
    QVERIFY(waitUntil([&] {
        const int heading = line.pollHeading();
        // Anticlockwise at 176 gives (176 - 180) * -1 = 4, which is enough. The test for a
        // positive heading shuts out the -1 of a missing reply, which would otherwise count as a
        // turn of 181.
        return heading > 0 && (heading - 180) * direction >= 3;
    }));
    QVERIFY(line.send("S\r"));
    // The turn goes on between the last poll and the stop, so the heading to hold is taken from
    // the stop event and not from that poll.
    const auto stopped = sim.waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped);
    const int held = stopped->captured(1).toInt();
    QVERIFY((held - 180) * direction >= 3);

    QCOMPARE(line.pollHeading(), held);
    // Several motion ticks later it still has not moved.
    QTest::qWait(4 * 100);
    QCOMPARE(line.pollHeading(), held);
}

void TestSimulator::endStop_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("clockwise to 360") << "355" << QByteArray("R\r");
    QTest::newRow("anticlockwise to 0, reported as 360") << "5" << QByteArray("L\r");
}

void TestSimulator::endStop()
{
    QFETCH(QString, start);
    QFETCH(QByteArray, command);
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", start, "--speed", "30"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QVERIFY(line.send(command));
    // A poll sent before this event could catch a heading on the way. Turning down to 0 logs 360
    // as well, so both rows share the check.
    QVERIFY(sim.waitForEvent(QStringLiteral("end-stop at 360")));
    QCOMPARE(line.pollReply(), QByteArray("+0360\r"));
}

void TestSimulator::goToReachesTarget()
{
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", "100", "--speed", "60"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    // The digits 045 are the target and the final 9 is the check digit; the next test sends the
    // same target with an 8.
    QVERIFY(line.send("M0459\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("goto 45 from 100")));
    QVERIFY(waitUntil([&] { return line.pollHeading() == 45; }));
    QVERIFY(sim.waitForEvent(QStringLiteral("arrived at 45")));
    // Polled again after a pause, to show that the heading stays on the target and does not run
    // past it.
    QTest::qWait(4 * 100);
    QCOMPARE(line.pollReply(), QByteArray("+0045\r"));
    QVERIFY(sim.events().contains(QStringLiteral("rx M0459")));
}

void TestSimulator::goToWithWrongCheckDigitIsIgnored()
{
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", "100", "--speed", "60"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QVERIFY(line.send("M0458\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("ignored wrong-check-digit M0458")));
    QVERIFY(sim.events().contains(QStringLiteral("rx M0458")));
    // An unchanged heading right after the refusal would prove little, so a wrongly started turn
    // gets several motion ticks to show itself.
    QTest::qWait(4 * 100);
    QCOMPARE(line.pollHeading(), 100);
    // The heading alone could miss a turn that was accepted but had not moved yet; the log could
    // not.
    QVERIFY(!sim.hasEvent(QStringLiteral("goto .*")));
    // The simulator is still listening.
    QVERIFY(line.send("M0459\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("goto 45 from 100")));
}

void TestSimulator::unknownInputIsIgnored_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("event");
    QTest::newRow("unknown letter") << QByteArray("X\r") << "ignored unknown-command X";
    QTest::newRow("lower-case poll") << QByteArray("c\r") << "ignored unknown-command c";
    // The event column is a regular expression. In the raw string \\x01 stands for the literal
    // text \x01, which is how the log writes the byte 1.
    QTest::newRow("control bytes and high bytes")
        << QByteArray("\x01\xfe\x1b\r", 4) << R"(ignored unknown-command \\x01\\xfe\\x1b)";
    // A go-to to 360 is refused, although replies use 360 for north.
    QTest::newRow("go-to beyond 359")
        << QByteArray("M3609\r") << "ignored heading-out-of-range M3609";
}

void TestSimulator::unknownInputIsIgnored()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, event);
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", "100"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QVERIFY(line.send(input));
    // The refusal is awaited before the poll, and on failure the whole log is shown.
    QVERIFY2(sim.waitForEvent(event), qPrintable(sim.events().join(QLatin1Char('\n'))));
    QCOMPARE(line.pollReply(), QByteArray("+0100\r"));
    // The poll's answer was all that came back.
    QCOMPARE(line.received(), QByteArray("+0100\r"));
}

void TestSimulator::modemSwitch()
{
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", "45"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QCOMPARE(line.pollReply(), QByteArray("+0045\r"));
    QVERIFY(line.send("P\r"));
    // The poll is sent only once the switch is logged; its reply then differs in the modem digit
    // alone, "+0045" becoming "+1045".
    QVERIFY(sim.waitForEvent(QStringLiteral("modem on")));
    QCOMPARE(line.pollReply(), QByteArray("+1045\r"));
    QVERIFY(line.send("O\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("modem off")));
    QCOMPARE(line.pollReply(), QByteArray("+0045\r"));
}

void TestSimulator::reopenedManyTimes()
{
    // The panel opens and closes the port as the operator likes, with the
    // same settings and locking as the panel's serial port.
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--heading", "200"})));
    for (int i = 0; i < 30; ++i) {
        // A new port object in each round, so nothing from the earlier opening is carried over.
        QSerialPort port(linkPath());
        port.setBaudRate(QSerialPort::Baud9600);
        port.setStopBits(QSerialPort::TwoStop);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        // Rounds 0, 10 and 20 also poll; the others open and close without sending anything.
        if (i % 10 == 0) {
            port.write("C\r");
            QByteArray reply;
            // The reply may come in pieces, so they are joined until the carriage return arrives.
            QVERIFY(waitUntil([&] { return (reply += port.readAll()).endsWith('\r'); }));
            QCOMPARE(reply, QByteArray("+0200\r"));
        }
        port.close();
    }
    // Closed everywhere but in the simulator: it must sleep, not spin on EIO.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(sim.process().processId()));
    bool sleeping = false;
    // A process can be awake for a moment even when it behaves, so up to 20 samples are taken and
    // one that shows it asleep is enough.
    for (int i = 0; i < 20 && !sleeping; ++i) {
        QTest::qWait(10);
        // Opened anew for each sample, as the kernel produces the content when it is read.
        QVERIFY(stat.open(QIODevice::ReadOnly));
        const QByteArray fields = stat.readAll();
        stat.close();
        // The state letter follows the program name in brackets: "12 (name) S 1" gives "S". The
        // last bracket is searched for because the name may hold brackets or blanks itself.
        sleeping = fields.mid(fields.lastIndexOf(')') + 2, 1) == "S";
    }
    QVERIFY(sleeping);

    // The line still has to work after having been closed by everyone else.
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QCOMPARE(line.pollReply(), QByteArray("+0200\r"));
}

void TestSimulator::replyDelay()
{
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--reply-delay", "1500"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QVERIFY(line.send("C\r"));
    // Once the command is logged as read, an empty line means the reply is being held back, not
    // that the poll is still on its way. The delay is long enough for this check to fall inside
    // it.
    QVERIFY(sim.waitForEvent(QStringLiteral("rx C")));
    line.readNow();
    QVERIFY(line.received().isEmpty());
    QVERIFY(waitUntil([&] {
        line.readNow();
        return line.received() == "+0360\r";
    }));
}

void TestSimulator::splitReplies_data()
{
    QTest::addColumn<QString>("splitAt");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // An empty position means that --split-at is not passed, which tests the simulator's own
    // default.
    QTest::newRow("default: after the first heading digit")
        << QString() << QByteArray("+03") << QByteArray("60\r");
    // The position counts bytes from the plus, so 2 leaves "+0" in the first part.
    QTest::newRow("after the modem digit") << "2" << QByteArray("+0") << QByteArray("360\r");
    QTest::newRow("before the carriage return") << "5" << QByteArray("+0360") << QByteArray("\r");
}

void TestSimulator::splitReplies()
{
    QFETCH(QString, splitAt);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    // A long pause, so that the first part can be read and compared before the second is sent.
    QStringList arguments{"--split-replies", "1000"};
    if (!splitAt.isEmpty())
        arguments << QStringLiteral("--split-at") << splitAt;
    SimProcess sim;
    QVERIFY(sim.start(withLink(arguments)));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());

    QVERIFY(line.send("C\r"));
    QVERIFY(waitUntil([&] {
        line.readNow();
        return !line.received().isEmpty();
    }));
    // The first burst stands alone for a while before the rest comes.
    QCOMPARE(line.received(), first);
    QVERIFY(waitUntil([&] {
        line.readNow();
        // Extra bytes end the wait too, and the comparison after it then fails on the content.
        return line.received().size() >= first.size() + second.size();
    }));
    QCOMPARE(line.received(), first + second);
    // Holds only because the line was read during the pause; otherwise both parts could have come
    // out of one read.
    QCOMPARE(line.bursts(), (QByteArrayList{first, second}));
    QVERIFY(sim.waitForEvent(QStringLiteral("tx ") + QRegularExpression::escape(escaped(second))));
    const QStringList events = sim.events();
    // indexOf() looks for the whole event as plain text, so nothing needs escaping for a pattern
    // here.
    const qsizetype firstTx = events.indexOf(QStringLiteral("tx ") + escaped(first));
    const qsizetype secondTx = events.indexOf(QStringLiteral("tx ") + escaped(second));
    QVERIFY(firstTx >= 0);
    QVERIFY(secondTx > firstTx);
}

void TestSimulator::noise()
{
    // How many noise bytes are asked for. The six-byte reply comes on top of them, which makes 66
    // bytes in all.
    constexpr int kNoise = 60;
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--noise", QString::number(kNoise), "--heading", "90"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());

    // A poll in the middle of the noise still gets its whole reply.
    QVERIFY(sim.waitForEvent(QStringLiteral("noise .+")));
    // Sent once the first noise is logged, so that the reply has to find its place among the rest.
    QVERIFY(line.send("C\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("noise-done %1").arg(kNoise)));
    // The end of the noise can be logged before its last bytes have been read here.
    QVERIFY(waitUntil([&] {
        line.readNow();
        return line.received().size() >= kNoise + 6;
    }));
    QByteArray received = line.received();
    QCOMPARE(received.size(), kNoise + 6);
    QVERIFY(received.contains("+0090\r"));
    // Leaves the noise alone. It must hold no plus, since that is how a reply begins.
    received.remove(received.indexOf("+0090\r"), 6);
    QVERIFY(!received.contains('+'));

    // What arrived is exactly what the log says was sent as noise.
    QString logged;
    for (const QString &event : sim.events()) {
        // The blank after the word keeps out "noise-seed" and "noise-done"; the six characters cut
        // off are "noise " itself.
        if (event.startsWith(QStringLiteral("noise ")))
            logged += event.mid(6);
    }
    QCOMPARE(logged, escaped(received));
    QVERIFY(sim.hasEvent(QStringLiteral("noise-seed \\d+")));
}

void TestSimulator::silentAfter()
{
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--silent-after", "2"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    // The limit is 2, so these two polls are answered and the third is the first to meet silence.
    QCOMPARE(line.pollReply(), QByteArray("+0360\r"));
    QCOMPARE(line.pollReply(), QByteArray("+0360\r"));

    line.forget();
    QVERIFY(line.send("C\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("ignored silent C")));
    // Any answer to that poll would have left before the next command is read.
    QVERIFY(line.send("P\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("modem on")));
    line.readNow();
    QVERIFY(line.received().isEmpty());
    // Two replies against three polls received: the silent poll is still logged as read.
    QCOMPARE(sim.events().filter(QRegularExpression(QStringLiteral("^tx "))).size(), 2);
    QCOMPARE(sim.events().filter(QStringLiteral("rx C")).size(), 3);
}

void TestSimulator::closeAfter()
{
    SimProcess sim;
    QVERIFY(sim.start(withLink({"--close-after", "1500"})));
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QCOMPARE(line.pollReply(), QByteArray("+0360\r"));

    // exists() follows a link and is also false for one that leads nowhere, so isSymLink() is
    // needed to show that the link itself has gone.
    QVERIFY(waitUntil(
        [&] { return !QFileInfo::exists(linkPath()) && !QFileInfo(linkPath()).isSymLink(); }));
    QVERIFY(waitUntil([&] {
        line.readNow();
        return line.ended();
    }));
    QVERIFY(sim.finish());
    QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
    // Closing on request is a regular end and gives 0, unlike the lost line in realDevice(), which
    // gives 1.
    QCOMPARE(sim.process().exitCode(), 0);
    QVERIFY(sim.events().contains(QStringLiteral("close")));
}

void TestSimulator::signalRemovesLink_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("interrupt") << SIGINT;
    QTest::newRow("terminate") << SIGTERM;
    QTest::newRow("hang up") << SIGHUP;
}

void TestSimulator::signalRemovesLink()
{
    QFETCH(int, signalNumber);
    SimProcess sim;
    QVERIFY(sim.start(withLink({})));
    QVERIFY(QFileInfo(linkPath()).isSymLink());
    QVERIFY(::kill(pid_t(sim.process().processId()), signalNumber) == 0);
    QVERIFY(sim.finish());
    // A process killed by the signal would count as crashed. A normal exit shows that the
    // simulator caught it and ended by itself, with time to remove the link.
    QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process().exitCode(), 0);
    QVERIFY(!QFileInfo(linkPath()).isSymLink());
    QVERIFY(sim.events().contains(QStringLiteral("signal %1").arg(signalNumber)));
}

void TestSimulator::staleLinkReplaced()
{
    // A link whose target was never made, like one left behind when its pseudo-terminal has gone.
    // Such a link may be replaced, while existingPathKept() covers what may not.
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone")), linkPath()));
    QVERIFY(!QFileInfo::exists(linkPath()));
    SimProcess sim;
    QVERIFY2(sim.start(withLink({"--heading", "12"})), sim.rawLog().constData());
    LineEnd line(linkPath());
    QVERIFY(line.isOpen());
    QCOMPARE(line.pollReply(), QByteArray("+0012\r"));
}

void TestSimulator::existingPathKept_data()
{
    QTest::addColumn<bool>("asLink");
    QTest::newRow("plain file") << false;
    QTest::newRow("link to a file that exists") << true;
}

void TestSimulator::existingPathKept()
{
    QFETCH(bool, asLink);
    const QString file = m_dir->filePath(QStringLiteral("precious"));
    QFile precious(file);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString path = asLink ? linkPath() : file;
    if (asLink)
        QVERIFY(QFile::link(file, linkPath()));

    SimProcess sim;
    // The start has to fail whether the path is the file itself or a link that leads to it.
    QVERIFY(!sim.start({"--link", path}));
    QVERIFY(sim.finish());
    QCOMPARE(sim.process().exitCode(), 1);
    // The output must name the path that was in the way.
    QVERIFY(sim.rawLog().contains(QFile::encodeName(path)));
    QVERIFY(QFileInfo(path).isSymLink() == asLink);
    // A plain file has no link target, so an empty string is expected for it.
    QCOMPARE(QFileInfo(path).symLinkTarget(), asLink ? file : QString());
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me"));
}

void TestSimulator::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Text that the output must hold, so that the user can tell which argument was refused.
    QTest::addColumn<QString>("mentioned");
    QTest::newRow("speed zero") << QStringList{"--speed", "0"} << "--speed";
    QTest::newRow("speed not a number") << QStringList{"--speed", "fast"} << "--speed";
    QTest::newRow("heading above 360") << QStringList{"--heading", "361"} << "--heading";
    QTest::newRow("modem neither on nor off") << QStringList{"--modem", "maybe"} << "--modem";
    QTest::newRow("negative reply delay") << QStringList{"--reply-delay", "-1"} << "--reply-delay";
    QTest::newRow("split pause zero") << QStringList{"--split-replies", "0"} << "--split-replies";
    // A reply is six bytes long, so a split after 6 would leave nothing for the second part; 5 is
    // still accepted in splitReplies().
    QTest::newRow("split after the whole reply") << QStringList{"--split-at", "6"} << "--split-at";
    QTest::newRow("fractional noise") << QStringList{"--noise", "2.5"} << "--noise";
    QTest::newRow("negative silence") << QStringList{"--silent-after", "-3"} << "--silent-after";
    QTest::newRow("close-after not a number")
        << QStringList{"--close-after", "soon"} << "--close-after";
    QTest::newRow("link and device together")
        << QStringList{"--link", "/tmp/a", "--device", "/dev/null"} << "--device";
    QTest::newRow("stray argument") << QStringList{"extra"} << "extra";
}

void TestSimulator::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentioned);
    SimProcess sim;
    QVERIFY(!sim.start(arguments));
    QVERIFY(sim.finish());
    QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
    // Bad arguments end with 2, which tells them apart from the 1 given when a path is taken or a
    // line is lost.
    QCOMPARE(sim.process().exitCode(), 2);
    QVERIFY2(sim.rawLog().contains(mentioned.toUtf8()), sim.rawLog().constData());
}

void TestSimulator::realDevice()
{
    // A pseudo-terminal we make ourselves stands in for a serial adapter: the
    // simulator opens its slave as a device, we talk through the master.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(master >= 0);
    // Takes the descriptor over at once, so that it is closed even if one of the next checks
    // fails.
    LineEnd line(master);
    // The slave cannot be opened until the master is unlocked, so this comes before the simulator
    // starts.
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    char name[128] = {};
    QVERIFY(::ptsname_r(master, name, sizeof name) == 0);

    SimProcess sim;
    QVERIFY2(sim.start({"--device", QString::fromLatin1(name), "--heading", "270"}),
             sim.rawLog().constData());
    QCOMPARE(sim.readyPath(), QString::fromLatin1(name));
    // With a given device the simulator makes no pseudo-terminal of its own and so must not
    // announce one.
    QVERIFY(!sim.standardOutput().contains("pty "));
    QCOMPARE(line.pollReply(), QByteArray("+0270\r"));
    QVERIFY(line.send("P\r"));
    QVERIFY(sim.waitForEvent(QStringLiteral("modem on")));
    QCOMPARE(line.pollReply(), QByteArray("+1270\r"));

    // The far end going away ends the simulator with an error, once.
    line.close();
    QVERIFY(sim.finish());
    QCOMPARE(sim.process().exitCode(), 1);
    QCOMPARE(sim.events().filter(QRegularExpression(QStringLiteral("^lost "))).size(), 1);
}

// Provides an application object without a display, as QProcess and QSerialPort rely on Qt's event
// handling.
QTEST_GUILESS_MAIN(TestSimulator)

#include "tst_simulator.moc"
