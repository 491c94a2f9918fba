/*
 * Drives a SerialLink against a pseudo-terminal pair made in a temporary folder, so that opening,
 * pacing, queueing, losing and regaining a port are tested without hardware. init() builds the
 * pair, a fresh link and its signal spies, and cleanup() takes them down again; the chunks the
 * link hands over collect in m_chunks. A typical test opens the link, writes at one end, reads at
 * the other and turns the event loop in between, because delivery and pacing depend on it. main()
 * also has a second mode that opens a single path and prints the outcome; tryOpenAsNobody() starts
 * it as a child process under another account.
 */
#include "rotator/ControlChars.h"
#include "rotator/PortList.h"
#include "rotator/RotatorProtocol.h"
#include "rotator/SerialLink.h"
#include "support/Bearings.h"
#include "support/PortErrors.h"
#include "support/PtyPair.h"
#include "support/Waits.h"
#include "wording/LinkWording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// The serial link against a real pseudo-terminal pair.
class TestSerialLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds these two by name and calls them before and after each test function, and
    // around each row where a test has a data table. A slot ending in _data fills the table for
    // the slot of the same name.
    void init();
    void cleanup();

    void replaceControlChars_data();
    void replaceControlChars();
    void virtualPortsInNaturalOrder();

    void openAppliesLineSettings();
    void commandsArriveAsTheirBytes();
    void replyInOneBurstIsOneChunk();
    void burstsFarApartAreSeparateChunks();
    void largeBurstIsCutAt4096();
    void writeDuringDeliveryWaitsForItsEnd();
    void writeReturnsBeforeThePeerReads();
    void malformedCommandsNeverReachTheLine_data();
    void malformedCommandsNeverReachTheLine();
    void stopGoesFirstAndCancelsWaitingMoves_data();
    void stopGoesFirstAndCancelsWaitingMoves();
    void byteTimeFollowsTheLineSettings_data();
    void byteTimeFollowsTheLineSettings();
    void nextCommandWaitsUntilTheLastHasLeft_data();
    void nextCommandWaitsUntilTheLastHasLeft();
    void burstOfGoTosPutsTheNewestOnTheLineLast();
    void unsentCommandsAreToldAtTheEnd();
    void stuckWriteIsKeptAndReportedWhenTheLineTakesIt();
    void otherEndClosingEndsConnectionOnce();
    void devicePathVanishingEndsConnection();
    void portHeldElsewhereCannotBeOpened_data();
    void portHeldElsewhereCannotBeOpened();
    void staleLockOfAnEndedProcessDoesNotBlock();
    void openFailureReasons_data();
    void openFailureReasons();
    void pathThatIsNoDeviceIsNamedSo_data();
    void pathThatIsNoDeviceIsNamedSo();
    void portNotOpenToTheAccountNamesTheDialoutGroup();
    void staleLockOfAnotherUserSaysHowToFreeThePort();
    void lostDeviceComingBackIsSignalled();
    void returnOfAFolderThatWentIsNoticed();
    void closedOrOpenedLinkAwaitsNothing();
    void writeWhenClosedNamesThePort();

private:
    void openLink();
    // Another open of the line, whose output is stopped (as a peer's XOFF would).
    int stopOutput();
    // Takes the descriptor that stopOutput() returned and closes it, so the caller must not use it
    // afterwards.
    void resumeOutput(int stopper);
    // Gives back the line the child printed, "opened" or the worded error, or a sentence of its
    // own when the attempt could not be set up or run.
    QString tryOpenAsNobody(const QString &path);

    // Declared first, and so destroyed last: the port's name lies in this folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<SerialLink> m_link;
    // One entry for each received() signal, so tests can check where the link cut the stream as
    // well as the bytes.
    QList<QByteArray> m_chunks;
    // The spies watch the current m_link and are made anew with it, so a size of 1 means once
    // within this test or row.
    std::unique_ptr<QSignalSpy> m_connects;
    std::unique_ptr<QSignalSpy> m_lost;
    std::unique_ptr<QSignalSpy> m_closed;
    std::unique_ptr<QSignalSpy> m_errors;
};

void TestSerialLink::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS7")));
    QVERIFY(m_pty->isValid());
    m_link = std::make_unique<SerialLink>();
    // One test object serves all tests, so the chunks of the test before have to be dropped here.
    m_chunks.clear();
    // The connection ends when this link is destroyed, so repeated calls of init() do not add up
    // to several handlers.
    connect(m_link.get(), &SerialLink::received, this,
            [this](const QByteArray &chunk) { m_chunks.append(chunk); });
    m_connects = std::make_unique<QSignalSpy>(m_link.get(), &SerialLink::connected);
    m_lost = std::make_unique<QSignalSpy>(m_link.get(), &SerialLink::lost);
    m_closed = std::make_unique<QSignalSpy>(m_link.get(), &SerialLink::closed);
    m_errors = std::make_unique<QSignalSpy>(m_link.get(), &SerialLink::errorOccurred);
    // A spy that failed to connect would stay at size 0 and let every check for "no signal" pass
    // for nothing.
    QVERIFY(m_connects->isValid() && m_lost->isValid() && m_closed->isValid() &&
            m_errors->isValid());
}

void TestSerialLink::cleanup()
{
    // The order matters: the spies go before the link they watch, and the link before the pair, so
    // that a link still open does not meet a hang-up or a vanished path during teardown. The
    // folder goes last, as the port's name is in it.
    m_connects.reset();
    m_lost.reset();
    m_closed.reset();
    m_errors.reset();
    m_link.reset();
    m_pty.reset();
    m_dir.reset();
}

void TestSerialLink::openLink()
{
    QVERIFY(m_link->open(m_pty->portPath(), kControllerLine));
    QVERIFY(m_link->isOpen());
    // Checked without turning the event loop: connected() has to be emitted before open() returns.
    QCOMPARE(m_connects->size(), 1);
    QCOMPARE(m_errors->size(), 0);
}

void TestSerialLink::replaceControlChars_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("text");
    QTest::newRow("reply") << QByteArray("\x2B\x31\x31\x32\x33\x0D") << QStringLiteral("+1123<CR>");
    QTest::newRow("line feed then plus") << QByteArray("\x0A\x2B") << QStringLiteral("<LF>+");
    // The length is given because the first byte is zero, where a plain C string would end. DEL
    // (0x7F) is expected to stay as it is, without a name.
    QTest::newRow("NUL and DEL") << QByteArray("\x00\x7F", 2) << QStringLiteral("<NUL>\x7F");
    // 0x1F is the last value that gets a name; 0x20 is an ordinary space and stays one.
    QTest::newRow("edges of the table")
        << QByteArray("\x01\x1F\x20", 3) << QStringLiteral("<SOH><US> ");
    QTest::newRow("tab, escape") << QByteArray("\x09\x1B") << QStringLiteral("<TAB><ESC>");
    // Each byte becomes the code point of the same number: 0xB0 gives U+00B0. Read as UTF-8, these
    // bytes would be malformed.
    QTest::newRow("high bytes widen as Latin-1")
        << QByteArray("\xB0\xFF\x80") << QString::fromUtf8("\u00B0\u00FF\u0080");
}

void TestSerialLink::replaceControlChars()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QString, text);
    QCOMPARE(rotator::replyTextOf(chunk), text);
}

void TestSerialLink::virtualPortsInNaturalOrder()
{
    // The higher number is made and passed first, so the expected order cannot come from the
    // input. A plain text sort would also fail, as it puts ttyS10 before ttyS3 ('1' sorts before
    // '3').
    PtyPair s10(m_dir->filePath(QStringLiteral("ttyS10")));
    PtyPair s3(m_dir->filePath(QStringLiteral("ttyS3")));
    // Given twice, listed once.
    const QStringList ports =
        rotator::availablePorts({s10.portPath(), s3.portPath(), s3.portPath(),
                                 m_dir->filePath(QStringLiteral("ttyS99-missing"))});
    // Positions are compared rather than the whole list, so further entries in it do not matter.
    const qsizetype at3 = ports.indexOf(s3.portPath());
    const qsizetype at10 = ports.indexOf(s10.portPath());
    QVERIFY(at3 >= 0);
    QVERIFY(at10 >= 0);
    QVERIFY(at3 < at10);
    QCOMPARE(ports.count(s3.portPath()), 1);
    QVERIFY(!ports.contains(m_dir->filePath(QStringLiteral("ttyS99-missing"))));
}

void TestSerialLink::openAppliesLineSettings()
{
    openLink();
    termios settings{};
    // Read back from the terminal, so the test sees what the system was really set to and not what
    // the link believes.
    QVERIFY(m_pty->slaveSettings(&settings));
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600));
    QCOMPARE(cfgetispeed(&settings), speed_t(B9600));
    // The character size is a field of several bits and has to be masked and compared; the
    // settings below are flags. CSTOPB set means two stop bits.
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QVERIFY(!(settings.c_cflag & PARENB));
    QVERIFY(settings.c_cflag & CSTOPB);
    QVERIFY(!(settings.c_cflag & CRTSCTS));
    // With IXON set, the bytes 0x11 and 0x13 from the controller would start and stop the output
    // instead of arriving as data.
    QVERIFY(!(settings.c_iflag & (IXON | IXOFF)));
}

void TestSerialLink::commandsArriveAsTheirBytes()
{
    openLink();
    const QList<QByteArray> commands = {
        rotator::buildCommand(rotator::Command::Poll),
        rotator::buildCommand(rotator::Command::Anticlockwise),
        rotator::buildCommand(rotator::Command::Clockwise),
        rotator::buildCommand(rotator::Command::Stop),
        rotator::buildGoToCommand(controllerGoTo(45)),
        rotator::buildCommand(rotator::Command::PowerOn),
        rotator::buildCommand(rotator::Command::PowerOff),
    };
    // Each given once the one before has gone: they reach the line whole and
    // in order (given faster, the queue's rules keep what counts:
    // stopGoesFirstAndCancelsWaitingMoves).
    for (const QByteArray &command : commands) {
        QVERIFY(m_link->write(command));
        WAIT_VERIFY(!m_link->isWritePending());
    }
    // A go-to is M, three digits of heading, a check digit and CR. The check digit is the last
    // digit of the sum: 0+4+5 gives 9.
    QCOMPARE(m_pty->readAtLeast(commands.join().size(), 2000),
             QByteArray("C\rL\rR\rS\rM0459\rP\rO\r"));
}

void TestSerialLink::replyInOneBurstIsOneChunk()
{
    // Twenty bursts, each after the one before was handed over: a burst cut
    // in two shows as a chunk that is not the whole reply.
    openLink();
    QSignalSpy received(m_link.get(), &SerialLink::received);
    QVERIFY(received.isValid());
    for (int i = 0; i < 20; ++i) {
        QVERIFY(m_pty->write(QByteArray("+1123\r")));
        // Holds the next burst back until this one was handed over; otherwise two replies could
        // merge into one chunk and the count of twenty would not be reached.
        QVERIFY(received.wait(2000));
    }
    QTest::qWait(3 * SerialLink::kQuietMs); // nothing more may follow from the last
    QCOMPARE(m_chunks, QList<QByteArray>(20, QByteArray("+1123\r")));
}

void TestSerialLink::burstsFarApartAreSeparateChunks()
{
    openLink();
    QVERIFY(m_pty->write(QByteArray("+12")));
    // The rest is written only after the first part was handed over; written back to back, both
    // could arrive as one chunk.
    WAIT_COMPARE_WITH_TIMEOUT(m_chunks.size(), 1, 2000);
    QVERIFY(m_pty->write(QByteArray("00\r")));
    WAIT_COMPARE_WITH_TIMEOUT(m_chunks.size(), 2, 2000);
    // The link hands over "+12" without waiting for a CR, so putting a reply together from its
    // parts is left to the receiver.
    QCOMPARE(m_chunks, (QList<QByteArray>{QByteArray("+12"), QByteArray("00\r")}));
}

void TestSerialLink::largeBurstIsCutAt4096()
{
    openLink();
    QByteArray burst(10000, 'x');
    QVERIFY(m_pty->write(burst));
    // Waits for the total of bytes, not for a number of chunks: the terminal may pass the burst on
    // in smaller portions, so only the upper limit of a chunk is certain. At 4096 bytes, 10000
    // need at least three.
    WAIT_COMPARE_WITH_TIMEOUT(m_chunks.join().size(), burst.size(), 5000);
    for (const QByteArray &chunk : std::as_const(m_chunks))
        QVERIFY(chunk.size() <= SerialLink::kMaxChunk);
    QCOMPARE(m_chunks.join(), burst);
}

void TestSerialLink::writeDuringDeliveryWaitsForItsEnd()
{
    openLink();
    bool receivingInHandler = false;
    // Starts with text the peer never receives, so the empty value expected below can only come
    // from the handler's own read.
    QByteArray seenByPeerInHandler = "not looked";
    // Slots run in the order they were connected, so the handler from init() has already stored
    // the chunk when this one runs.
    connect(m_link.get(), &SerialLink::received, this, [&] {
        receivingInHandler = m_link->isReceiving();
        QVERIFY(m_link->write(QByteArray("S\r")));
        // Turns the event loop inside the handler, which gives the Stop every chance to leave too
        // early. The peer must still see nothing.
        QTest::qWait(30);
        seenByPeerInHandler = m_pty->readAvailable();
    });
    QVERIFY(m_pty->write(QByteArray("+1123\r")));
    WAIT_COMPARE_WITH_TIMEOUT(m_chunks.size(), 1, 2000);
    QVERIFY(receivingInHandler);
    // The wait above gets to look again only after the handler has returned, because the handler
    // runs within its event loop; by then the delivery must be over.
    QVERIFY(!m_link->isReceiving());
    QCOMPARE(seenByPeerInHandler, QByteArray());
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("S\r"));
}

int TestSerialLink::stopOutput()
{
    // O_NOCTTY keeps this terminal from becoming the test's controlling terminal, and O_CLOEXEC
    // keeps child processes from inheriting the descriptor.
    const int stopper =
        ::open(QFile::encodeName(m_pty->slavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The stopped state belongs to the terminal and not to this descriptor, so it holds back the
    // link's output too. If stopping fails, the descriptor is closed and -1 returned, so the
    // caller has nothing to release.
    if (stopper >= 0 && ::tcflow(stopper, TCOOFF) != 0) {
        ::close(stopper);
        return -1;
    }
    return stopper;
}

void TestSerialLink::resumeOutput(int stopper)
{
    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
}

void TestSerialLink::writeReturnsBeforeThePeerReads()
{
    // The peer never reads: what the pseudo-terminal buffers fills (from
    // another open of the line, as the link puts one command at a time on
    // it), the poll waits, and the event loop keeps turning meanwhile.
    openLink();
    // O_NONBLOCK makes write() fail once the buffer is full; a blocking descriptor would hang the
    // test there, as nobody reads.
    const int filler = ::open(QFile::encodeName(m_pty->slavePath()).constData(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(filler >= 0);
    const QByteArray junk(1024, 'x');
    qsizetype filled = 0;
    // Ends when write() returns -1, which adds 0 to the total. A short write counts only what was
    // taken, and the 16 MiB limit ends the loop should the terminal go on accepting.
    for (ssize_t n = 0; n >= 0 && filled < 16 * 1024 * 1024; filled += qMax<ssize_t>(n, 0))
        n = ::write(filler, junk.constData(), size_t(junk.size()));
    ::close(filler);
    QVERIFY(m_link->write("C\r"));
    // On failure this prints how many bytes the filler got in, which shows whether the buffer was
    // filled at all.
    QVERIFY2(m_link->isWritePending(), qPrintable(QString::number(filled)));
    int turns = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++turns; });
    ticker.start(10);
    // Ten ticks of a 10 ms timer need a turning event loop; a write that blocked this thread would
    // let none of them through.
    WAIT_VERIFY(turns >= 10);
    QVERIFY(m_link->isWritePending());
    QVERIFY(m_link->isOpen());
    m_link->close(); // with a command still on its way
    // close() does not wait for the peer to take the poll: closed() has come by the time it
    // returns, and nothing is pending any more.
    QCOMPARE(m_closed->size(), 1);
    QVERIFY(!m_link->isWritePending());
}

void TestSerialLink::malformedCommandsNeverReachTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 2+9+9 is 20. Taking off ten once leaves 10, which is two characters; the right check digit
    // is 0, as in M2990. The next row has a single digit, but the wrong one.
    QTest::newRow("299 with ten taken off the sum once") << QByteArray("M29910\r");
    QTest::newRow("wrong check digit") << QByteArray("M2999\r");
    // The check digit is right (3+6+0 gives 9), so only the range of the heading can cause the
    // refusal.
    QTest::newRow("heading 360") << QByteArray("M3609\r");
    QTest::newRow("go-to without its CR") << QByteArray("M2990");
    QTest::newRow("two commands at once") << QByteArray("S\rS\r");
    QTest::newRow("unknown letter") << QByteArray("X\r");
    QTest::newRow("line feed after the CR") << QByteArray("C\r\n");
    QTest::newRow("a large block") << QByteArray(4096, 'M');
    QTest::newRow("nothing") << QByteArray();
}

void TestSerialLink::malformedCommandsNeverReachTheLine()
{
    QFETCH(QByteArray, bytes);
    openLink();
    // Has to stand before the write. It also makes the warning a requirement: QtTest fails the
    // test if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to send .*")));
    QVERIFY(!m_link->write(bytes));
    QVERIFY(!m_link->isWritePending());
    // A well-formed one still goes, alone.
    QVERIFY(m_link->write("M2990\r"));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M2990\r"));
    // Leaves time for a refused command to turn up late; the read below must find nothing after
    // the good one.
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    QCOMPARE(m_errors->size(), 0);
}

void TestSerialLink::stopGoesFirstAndCancelsWaitingMoves_data()
{
    // Written while the line's output is stopped, and what reaches the
    // controller once it resumes. The first is handed to the line at once
    // but the system takes none of its bytes.
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QByteArray>("line");
    // None of the turn's bytes were taken, so the Stop can still cancel it along with the waiting
    // M1236. M0459 was given after the Stop and therefore stays.
    QTest::newRow("a stop cancels the turn being written and the go-to waiting")
        << QByteArrayList{"L\r", "M1236\r", "S\r", "M0459\r"} << QByteArray("S\rM0459\r");
    // Go-tos and turns share one waiting place: R replaces M1236, then M0459 replaces R. The poll
    // on its way is not touched.
    QTest::newRow("the newest go-to replaces the one waiting")
        << QByteArrayList{"C\r", "M1236\r", "R\r", "M0459\r"} << QByteArray("C\rM0459\r");
    // The Stop cancels the turn but not the poll, which only has to let the Stop pass and goes
    // after it.
    QTest::newRow("a stop goes before the poll it finds on its way")
        << QByteArrayList{"C\r", "R\r", "S\r"} << QByteArray("S\rC\r");
    // Power commands are not moves, so the Stop overtakes P without cancelling it, and the poll
    // and P keep their order.
    QTest::newRow("a stop goes before a power command waiting")
        << QByteArrayList{"C\r", "P\r", "S\r"} << QByteArray("S\rC\rP\r");
    // The second Stop adds nothing to the first. The third cancels the turn and again finds a Stop
    // already on its way, and the fourth changes nothing.
    QTest::newRow("one stop is enough")
        << QByteArrayList{"S\r", "S\r", "R\r", "S\r", "S\r"} << QByteArray("S\r");
    // The last poll is dropped as well, although a turn was given in between: the first is still
    // to go.
    QTest::newRow("one poll is enough")
        << QByteArrayList{"C\r", "C\r", "R\r", "C\r"} << QByteArray("C\rR\r");
    QTest::newRow("the newest power command replaces the one waiting")
        << QByteArrayList{"C\r", "P\r", "O\r"} << QByteArray("C\rO\r");
}

void TestSerialLink::stopGoesFirstAndCancelsWaitingMoves()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QByteArray, line);
    openLink();
    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);
    for (const QByteArray &command : writes)
        QVERIFY(m_link->write(command));
    // Commands replace or repeat each other instead of piling up, so the queue stays this short
    // however many are given.
    QVERIFY(m_link->waitingWrites() <= 3);
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    resumeOutput(stopper);
    // This read ends once the expected length has come; the later one catches a command that
    // should have been dropped.
    QCOMPARE(m_pty->readAtLeast(line.size(), 3000), line);
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    QVERIFY(!m_link->isWritePending());
}

void TestSerialLink::byteTimeFollowsTheLineSettings_data()
{
    // A start bit, the data bits, a parity bit if any and the stop bits.
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<bool>("parity");
    QTest::addColumn<int>("stopHalves"); // stop bits, in halves
    QTest::addColumn<qint64>("ns");
    // 11 bits at 9600 baud take 1145833.3 ns, and 1145834 is expected: a part of a nanosecond is
    // rounded up, so that a wait based on it is never too short.
    QTest::newRow("the controller's: 9600 8N2, 11 bits")
        << 9600 << 8 << false << 4 << qint64(1145834);
    QTest::newRow("9600 8N1, 10 bits") << 9600 << 8 << false << 2 << qint64(1041667);
    // 1 start, 7 data, 1 parity and 1 stop bit make the same 10 bits as 8N1, so the time must be
    // the same too.
    QTest::newRow("9600 7E1, 10 bits") << 9600 << 7 << true << 2 << qint64(1041667);
    QTest::newRow("9600 8E2, 12 bits") << 9600 << 8 << true << 4 << qint64(1250000);
    // 1+5+1.5 is 7.5 bits, and 7.5/1200 s is exactly 6250000 ns. Counting stop bits in whole
    // numbers would miss this.
    QTest::newRow("1200 5N1.5, 7.5 bits") << 1200 << 5 << false << 3 << qint64(6250000);
    QTest::newRow("115200 8N1") << 115200 << 8 << false << 2 << qint64(86806);
}

void TestSerialLink::byteTimeFollowsTheLineSettings()
{
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(bool, parity);
    QFETCH(int, stopHalves);
    QFETCH(qint64, ns);
    LineSettings settings;
    settings.baudRate = baud;
    // Qt's values for the data bits are the numbers 5 to 8 themselves, so a cast is enough here.
    settings.dataBits = QSerialPort::DataBits(dataBits);
    settings.parity = parity ? QSerialPort::EvenParity : QSerialPort::NoParity;
    // Mapped by hand, because Qt's values do not count halves: TwoStop is 2 and OneAndHalfStop is
    // 3.
    settings.stopBits = stopHalves == 2   ? QSerialPort::OneStop
                        : stopHalves == 3 ? QSerialPort::OneAndHalfStop
                                          : QSerialPort::TwoStop;
    QCOMPARE(byteTimeNs(settings), ns);
}

void TestSerialLink::nextCommandWaitsUntilTheLastHasLeft_data()
{
    // A pseudo-terminal takes any command at once: only the link's own
    // pacing holds the second back until the first has had its time on the
    // line, and never less (a busy machine makes it later, not sooner).
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("baud");
    // Six bytes of 11 bits at 9600 baud take 6 x 1145834 ns, about 6.9 ms; R may not start sooner.
    QTest::newRow("a turn after a go-to, 9600 baud")
        << QByteArray("M1236\r") << QByteArray("R\r") << 9600;
    // Even a Stop has to wait here: the system has already taken the go-to, so it can neither be
    // overtaken nor cancelled.
    QTest::newRow("a stop after a go-to") << QByteArray("M1236\r") << QByteArray("S\r") << 9600;
    QTest::newRow("a go-to after a poll") << QByteArray("C\r") << QByteArray("M0459\r") << 9600;
    // Both go-tos are sent, since the first no longer waits and cannot be replaced. At 1200 baud
    // its line time is about 55 ms.
    QTest::newRow("a go-to after a go-to, 1200 baud")
        << QByteArray("M1236\r") << QByteArray("M0459\r") << 1200;
}

void TestSerialLink::nextCommandWaitsUntilTheLastHasLeft()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, baud);
    LineSettings settings = kControllerLine;
    settings.baudRate = baud;
    QVERIFY(m_link->open(m_pty->portPath(), settings));
    QElapsedTimer clock;
    qint64 secondStartedNs = -1;
    // The signal tells of either command, so the bytes decide which one started. This needs first
    // and second to differ, as they do in each row.
    connect(m_link.get(), &SerialLink::writeStarted, this, [&] {
        if (m_link->commandBeingWritten() == second)
            secondStartedNs = clock.nsecsElapsed();
    });
    // A clock started after the write could show less than the line time although the link had
    // waited in full.
    clock.start(); // before the first is handed over
    QVERIFY(m_link->write(first));
    QVERIFY(m_link->write(second));
    QCOMPARE(secondStartedNs, -1); // it waits, though the system would take it
    QCOMPARE(m_pty->readAtLeast(first.size() + second.size(), 3000), first + second);
    const qint64 lineTimeNs = first.size() * byteTimeNs(settings);
    qInfo("%s on the line %.3f ms after the first, which takes %.3f ms",
          second.chopped(1).constData(), secondStartedNs / 1e6, lineTimeNs / 1e6);
    QVERIFY(secondStartedNs >= lineTimeNs);
}

void TestSerialLink::burstOfGoTosPutsTheNewestOnTheLineLast()
{
    // Sixty go-tos given at once: the first goes, each newer one takes the
    // place of the one still waiting, and the newest goes last.
    openLink();
    QElapsedTimer given;
    given.start();
    for (int heading = 100; heading < 160; ++heading) {
        QVERIFY(m_link->write(rotator::buildGoToCommand(controllerGoTo(heading))));
        QVERIFY(m_link->waitingWrites() <= 1);
    }
    const qint64 givenNs = given.nsecsElapsed();
    const QByteArray last = rotator::buildGoToCommand(controllerGoTo(159));
    QByteArray line;
    // A read may return only part of what was sent, so the bytes are gathered until the newest
    // go-to stands at the end.
    QVERIFY(waitUntil([&] {
        line += m_pty->readAvailable();
        return line.endsWith(last);
    }));
    QTest::qWait(50);
    line += m_pty->readAvailable();
    // The first and the last; one more for every go-to's time on the line
    // that the loop took (none unless the machine is busy).
    const qint64 mostGoTos = 2 + givenNs / (last.size() * byteTimeNs(kControllerLine));
    // A go-to is six bytes, so a remainder would mean one was cut. The limit divides in whole
    // numbers by about 6.9 ms: a loop of 2 ms allows 2 go-tos, one of 20 ms allows 2+2.
    QVERIFY2(line.startsWith(rotator::buildGoToCommand(controllerGoTo(100))) &&
                 line.size() % 6 == 0 && line.size() / 6 <= mostGoTos,
             line.constData());

    // Back to the go-to the controller was last given, with a newer one
    // waiting: the newer one is taken back, and nothing more goes.
    QVERIFY(m_link->write(rotator::buildGoToCommand(controllerGoTo(201))));
    // The 50 ms wait above outlasted the line time of the go-to to 159, so 201 could go at once
    // and 202 is the one left waiting.
    QVERIFY(m_link->write(rotator::buildGoToCommand(controllerGoTo(202))));
    QVERIFY(m_link->write(rotator::buildGoToCommand(controllerGoTo(201))));
    QVERIFY(!m_link->isWritePending());
    // After a stop the same go-to is one to send again.
    QVERIFY(m_link->write(rotator::buildCommand(rotator::Command::Stop)));
    QVERIFY(m_link->write(rotator::buildGoToCommand(controllerGoTo(201))));
    // Asks for more than the 14 bytes expected, so that a surplus command would be read as well.
    line = m_pty->readAtLeast(20, 3000);
    QTest::qWait(50);
    line += m_pty->readAvailable();
    QCOMPARE(line, QByteArray("M2013\rS\rM2013\r"));
}

void TestSerialLink::unsentCommandsAreToldAtTheEnd()
{
    // What the line had not taken when the connection ended, in the order
    // it would have gone, told once.
    openLink();
    QVERIFY(m_link->write("R\r"));
    // Once the peer has the turn, it cannot count as unsent below.
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("R\r"));
    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);
    QVERIFY(m_link->write("C\r"));
    QVERIFY(m_link->write("M1236\r"));
    QVERIFY(m_link->write("S\r"));
    QVERIFY(m_link->write("P\r"));
    m_link->close();
    // The Stop cancelled M1236 and moved ahead of the poll, so three of the four commands remain.
    // Taking the list empties it, as the next line checks.
    QCOMPARE(m_link->takeUnsentAtEnd(), (QList<QByteArray>{"S\r", "C\r", "P\r"}));
    QCOMPARE(m_link->takeUnsentAtEnd(), QList<QByteArray>());
    // The stopped state is the terminal's and would outlast the link's close, so it has to be
    // lifted before the port is used again.
    resumeOutput(stopper);

    // Nothing of it goes out when the port opens again: that is the caller's.
    QVERIFY(m_link->open(m_pty->portPath(), kControllerLine));
    QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    QVERIFY(m_link->write("R\r"));
    m_pty->closeMaster();
    WAIT_COMPARE_WITH_TIMEOUT(m_lost->size(), 1, 3000);
    // The system took the turn at once, as no earlier command was still on the line. That counts
    // as sent, even though the peer never read it.
    QCOMPARE(m_link->takeUnsentAtEnd(), QList<QByteArray>());
}

void TestSerialLink::stuckWriteIsKeptAndReportedWhenTheLineTakesIt()
{
    // How long is too long is the rules' business (tst_linkrules); the link
    // says when the line began to wait for a command and when it took it.
    openLink();
    QSignalSpy started(m_link.get(), &SerialLink::writeStarted);
    QSignalSpy written(m_link.get(), &SerialLink::written);
    QVERIFY(started.isValid() && written.isValid());
    QVERIFY(m_link->write("R\r"));
    WAIT_COMPARE(written.size(), 1);
    QCOMPARE(started.size(), 1);
    // writeStarted() carries the size of the command, here R and its CR. written() gives 0 here,
    // as the whole command has gone.
    QCOMPARE(started.first().first().value<qsizetype>(), qsizetype(2));
    QCOMPARE(written.first().first().value<qsizetype>(), qsizetype(0));
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("R\r"));
    // Only signals from the stopped phase are to be counted from here on.
    started.clear();
    written.clear();

    const int stopper = stopOutput();
    QVERIFY(stopper >= 0);
    QVERIFY(m_link->write("M1236\r"));
    QVERIFY(m_link->write("C\r"));
    // Once the turn has left (the link paces its commands).
    WAIT_COMPARE(started.size(), 1);
    // The size tells which command it is: six bytes are the go-to, while the poll behind it has
    // not been started.
    QCOMPARE(started.last().first().value<qsizetype>(), qsizetype(6));
    // A Stop takes the place of the go-to nothing of which went: the line
    // waits for the Stop from now.
    QVERIFY(m_link->write("S\r"));
    // Read without a wait in between: the exchange and its writeStarted() happen inside write().
    QCOMPARE(started.size(), 2);
    QCOMPARE(started.last().first().value<qsizetype>(), qsizetype(2));
    QTest::qWait(100);
    QVERIFY(written.isEmpty());
    QVERIFY(m_link->isWritePending());
    QCOMPARE(m_pty->readAvailable(), QByteArray());

    resumeOutput(stopper);
    // Nothing was dropped for being late, and nothing is reported.
    QCOMPARE(m_pty->readAtLeast(4, 2000), QByteArray("S\rC\r"));
    WAIT_VERIFY(!m_link->isWritePending());
    QVERIFY(!written.isEmpty());
    QCOMPARE(written.last().first().value<qsizetype>(), qsizetype(0));
    QCOMPARE(m_errors->size(), 0);
    QVERIFY(m_link->isOpen());
}

void TestSerialLink::otherEndClosingEndsConnectionOnce()
{
    openLink();
    // Reaches the port object inside the link, to count errors that the link keeps from its
    // caller. This relies on the port being a child of the link.
    auto *port = m_link->findChild<QSerialPort *>();
    QVERIFY(port);
    QSignalSpy portErrors(port, &QSerialPort::errorOccurred);
    QVERIFY(portErrors.isValid());
    m_pty->closeMaster();
    WAIT_COMPARE_WITH_TIMEOUT(m_lost->size(), 1, 3000);
    QVERIFY(!m_link->isOpen());
    QTest::qWait(100);
    // One loss, no error for the caller, and no error loop underneath.
    QCOMPARE(m_lost->size(), 1);
    // lost() and closed() exclude each other: an end the caller did not ask for is told by lost()
    // alone, and a later close() does not add closed().
    QCOMPARE(m_closed->size(), 0);
    QCOMPARE(m_errors->size(), 0);
    // The descriptor of a hung-up terminal keeps signalling, so a port left open could report its
    // error on every turn of the loop.
    QVERIFY2(realErrors(portErrors) <= 2, qPrintable(QString::number(realErrors(portErrors))));
    // Closing afterwards completes and says nothing more.
    m_link->close();
    QCOMPARE(m_lost->size(), 1);
    QCOMPARE(m_closed->size(), 0);
}

void TestSerialLink::devicePathVanishingEndsConnection()
{
    // The device's name goes away (an adapter unplugged) while the line
    // itself says nothing.
    openLink();
    // Only the name goes. The pair stays open, so no hang-up arrives and the link has to notice it
    // from the path.
    QVERIFY(QFile::remove(m_pty->portPath()));
    WAIT_COMPARE_WITH_TIMEOUT(m_lost->size(), 1, 3000);
    QVERIFY(!m_link->isOpen());
    QCOMPARE(m_errors->size(), 0);
}

void TestSerialLink::portHeldElsewhereCannotBeOpened_data()
{
    QTest::addColumn<bool>("holderByLink");
    QTest::addColumn<bool>("openByLink");
    QTest::newRow("both by the link") << true << true;
    QTest::newRow("held by the device, opened by the link") << false << true;
    QTest::newRow("held by the link, opened by the device") << true << false;
}

void TestSerialLink::portHeldElsewhereCannotBeOpened()
{
    // Another instance holds the line, reached by the same name or another
    // one of the same device. Root passes the exclusive-open flag, so only the
    // lock keeps the two apart there.
    QFETCH(bool, holderByLink);
    QFETCH(bool, openByLink);
    SerialLink holder;
    QVERIFY(holder.open(holderByLink ? m_pty->portPath() : m_pty->slavePath(), kControllerLine));
    const QString path = openByLink ? m_pty->portPath() : m_pty->slavePath();
    QVERIFY(!m_link->open(path, kControllerLine));
    QCOMPARE(m_errors->size(), 1);
    const LinkError error = m_errors->first().first().value<LinkError>();
    QCOMPARE(error.kind, LinkError::CannotConnect);
    QCOMPARE(error.reason, LinkError::InUse);
    // The error names the path as the caller gave it, not the device it leads to.
    QCOMPARE(error.path, path);
    QVERIFY(!m_link->isOpen());
    QCOMPARE(m_connects->size(), 0);

    // Once the holder lets go, the line opens.
    holder.close();
    QVERIFY(m_link->open(path, kControllerLine));
}

void TestSerialLink::staleLockOfAnEndedProcessDoesNotBlock()
{
    // A panel that was killed outright leaves its lock file behind.
    SerialLink killed;
    QVERIFY(killed.open(m_pty->slavePath(), kControllerLine));
    QStringList locks;
    // Builds the lock's name from the device path: without "/dev/" and with underscores for
    // slashes, /dev/pts/5 becomes pts_5.
    QString name = m_pty->slavePath().mid(5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // The folder that holds the lock depends on the system, so each is tried. /var/lock is often a
    // link to /run/lock, in which case the same file is listed twice; the first entry will do.
    for (const char *folder : {"/run/lock", "/var/lock", "/tmp", "/var/tmp"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (QFile::exists(path))
            locks << path;
    }
    QVERIFY(!locks.isEmpty());
    QFile lock(locks.first());
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QByteArray content = lock.readAll();
    lock.close();
    killed.close();
    // Closing removes the lock, so the file written below is the only one the next open meets.
    QVERIFY(!QFile::exists(locks.first()));

    // The same lock, but of a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    // Has to be read while the process counts as running: processId() gives 0 after
    // waitForFinished().
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // Changes only the first line, which holds the process id, and keeps the rest as it was
    // written: "4711\nrest" becomes "4720\nrest" for an ended process 4720.
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();

    QVERIFY(m_link->open(m_pty->portPath(), kControllerLine));
    QCOMPARE(m_errors->size(), 0);
}

void TestSerialLink::openFailureReasons_data()
{
    using Access = SerialLink::PortAccess;
    // Taken from the system instead of being spelled out, since the wording depends on platform
    // and language.
    const QString busy = qt_error_string(EBUSY);
    const QString denied = qt_error_string(EACCES);
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("keptText");
    // These words belong to no system error number, so the code kept is 0, and the text alone
    // leads to InUse.
    QTest::newRow("another program's lock file")
        << int(QSerialPort::PermissionError) << "Permission error while locking the device"
        << int(Access::Granted) << int(LinkError::InUse) << 0
        << "Permission error while locking the device";
    QTest::newRow("opened for exclusive use")
        << int(QSerialPort::PermissionError) << busy << int(Access::Granted)
        << int(LinkError::InUse) << EBUSY << busy;
    // Here Qt's code does not speak of permission; the system's words for EBUSY decide.
    QTest::newRow("busy under another error code")
        << int(QSerialPort::ResourceError) << busy << int(Access::Granted) << int(LinkError::InUse)
        << EBUSY << busy;
    QTest::newRow("a permission error on a port open to the account")
        << int(QSerialPort::PermissionError) << qt_error_string(EPERM) << int(Access::Granted)
        << int(LinkError::InUse) << EPERM << qt_error_string(EPERM);
    QTest::newRow("not open to the account")
        << int(QSerialPort::PermissionError) << denied << int(Access::Denied)
        << int(LinkError::AccessDenied) << EACCES << denied;
    // Denied access outranks the lock: removing the lock would not help this account. EACCES comes
    // from the access, as the text yields no number, and the text is still kept as it was.
    QTest::newRow("locked and not open to the account: access first")
        << int(QSerialPort::PermissionError) << "Permission error while locking the device"
        << int(Access::Denied) << int(LinkError::AccessDenied) << EACCES
        << "Permission error while locking the device";
    QTest::newRow("not a terminal")
        << int(QSerialPort::UnsupportedOperationError) << qt_error_string(ENOTTY)
        << int(Access::Granted) << int(LinkError::NotSerialDevice) << ENOTTY
        << qt_error_string(ENOTTY);
    QTest::newRow("missing device keeps the system's number and words")
        << int(QSerialPort::DeviceNotFoundError) << qt_error_string(ENOENT) << int(Access::Missing)
        << int(LinkError::System) << ENOENT << qt_error_string(ENOENT);
    QTest::newRow("any other failure, without its full stop")
        << int(QSerialPort::OpenError) << "Device already open." << int(Access::Granted)
        << int(LinkError::System) << 0 << "Device already open";
}

void TestSerialLink::openFailureReasons()
{
    QFETCH(int, error);
    QFETCH(QString, systemText);
    QFETCH(int, access);
    QFETCH(int, reason);
    QFETCH(int, errorCode);
    QFETCH(QString, keptText);
    // Called without a link or an open port. The system's answer and the account's access are
    // passed in, so cases that are hard to bring about can be tested on any machine.
    const LinkError failure =
        SerialLink::openFailure(QStringLiteral("/dev/ttyUSB0"), QSerialPort::SerialPortError(error),
                                systemText, SerialLink::PortAccess(access));
    QCOMPARE(failure.kind, LinkError::CannotConnect);
    QCOMPARE(failure.path, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(int(failure.reason), reason);
    QCOMPARE(failure.errorCode, errorCode);
    QCOMPARE(failure.systemText, keptText);
}

void TestSerialLink::pathThatIsNoDeviceIsNamedSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("regular file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a regular file") << "link";
    QTest::newRow("a device that is no terminal") << "/dev/null";
}

void TestSerialLink::pathThatIsNoDeviceIsNamedSo()
{
    QFETCH(QString, kind);
    QString path = m_dir->filePath(QStringLiteral("ttyS9"));
    // Both kinds need the real file. For "file" the path becomes that file; for "link" it stays
    // ttyS9 and points to it.
    if (kind == u"file" || kind == u"link") {
        QFile file(m_dir->filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("+0100\r");
        file.close();
        if (kind == u"file")
            path = file.fileName();
        else
            QVERIFY(QFile::link(file.fileName(), path));
    } else if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ttyS9")));
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        path = kind;
    }
    QVERIFY(!m_link->open(path, kControllerLine));
    QVERIFY(!m_link->isOpen());
    QCOMPARE(m_connects->size(), 0);
    QCOMPARE(m_errors->size(), 1);
    const LinkError error = m_errors->first().first().value<LinkError>();
    QCOMPARE(error.kind, LinkError::CannotConnect);
    QCOMPARE(error.reason, LinkError::NotSerialDevice);
    // Expected for every kind, whatever the system itself would say; opening a folder for writing,
    // for example, gives EISDIR.
    QCOMPARE(error.errorCode, ENOTTY);
    QCOMPARE(error.path, path);
}

QString TestSerialLink::tryOpenAsNobody(const QString &path)
{
    // This test program again, run as nobody (root ignores modes and can
    // remove any lock). The build folder may not be open to that account; a
    // copy of the program is.
    QTemporaryDir programDir;
    // QTemporaryDir makes folders that only their owner may enter. The other account has to pass
    // through both, one for the program and one for the port's name.
    if (::chmod(QFile::encodeName(programDir.path()).constData(), 0755) != 0 ||
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) != 0)
        return QStringLiteral("cannot open the folders to nobody");
    const QString program = programDir.filePath(QStringLiteral("tst_seriallink"));
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        ::chmod(QFile::encodeName(program).constData(), 0755) != 0)
        return QStringLiteral("cannot copy the program");

    QProcess attempt;
    // Runs in the child between fork and exec, where only plain system calls are allowed. The
    // group has to change first, because after setuid() the process no longer has the right to do
    // so. Exit code 90 stands for a failed change.
    attempt.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(90);
    });
    attempt.start(program, {QStringLiteral("--try-open"), path});
    // main() returns 0 in this mode even if the port did not open, so any other code means that
    // the attempt itself failed.
    if (!attempt.waitForFinished(10000) || attempt.exitCode() != 0)
        return QStringLiteral("the attempt did not run: exit %1").arg(attempt.exitCode());
    return QString::fromLocal8Bit(attempt.readAllStandardOutput()).trimmed();
}

void TestSerialLink::portNotOpenToTheAccountNamesTheDialoutGroup()
{
    // A pseudo-terminal that only root may open, tried by an ordinary account.
    if (::geteuid() != 0)
        QSKIP("needs root to run the attempt as another account");
    QVERIFY(::chmod(QFile::encodeName(m_pty->slavePath()).constData(), 0600) == 0);
    // The child inherits this environment, so its system text for EACCES has the same wording as
    // the one made here.
    QCOMPARE(tryOpenAsNobody(m_pty->portPath()),
             QStringLiteral("Cannot connect to %1 . %2. Add your account to the dialout "
                            "group: sudo adduser $USER dialout, then log in again")
                 .arg(m_pty->portPath(), qt_error_string(EACCES)));
}

void TestSerialLink::staleLockOfAnotherUserSaysHowToFreeThePort()
{
    // Root's panel was killed outright (no signal handler runs for SIGKILL):
    // its lock stays, and an ordinary account may not remove it.
    if (::geteuid() != 0)
        QSKIP("needs root to leave a lock another account cannot remove");
    // Opens the device itself to everyone, so that only the lock can keep the other account out.
    QVERIFY(::chmod(QFile::encodeName(m_pty->slavePath()).constData(), 0666) == 0);
    SerialLink killed;
    QVERIFY(killed.open(m_pty->slavePath(), kControllerLine));
    QString name = m_pty->slavePath().mid(5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString lockPath;
    for (const char *folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        const QString candidate = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (lockPath.isEmpty() && QFile::exists(candidate))
            lockPath = candidate;
    }
    QVERIFY(!lockPath.isEmpty());
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QByteArray content = lock.readAll();
    lock.close();
    // Releases the port and its own lock before the stale lock is written, so nothing but that
    // file is in the way.
    killed.close();

    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();

    const QString said = tryOpenAsNobody(m_pty->portPath());
    // The expected message names the lock with links resolved, for instance /run/lock for
    // /var/lock. This has to come before the removal: for a file that is gone, canonicalFilePath()
    // is empty.
    const QString canonicalLock = QFileInfo(lockPath).canonicalFilePath();
    // Removed before the comparison, which leaves the function when it fails and would otherwise
    // leave the lock on the machine.
    QFile::remove(lockPath);
    QCOMPARE(said, QStringLiteral("Cannot connect to %1 . The port is locked by a program that "
                                  "has ended (lock file %2 of user root): remove it (sudo rm %2) "
                                  "and try again")
                       .arg(m_pty->portPath(), canonicalLock));
}

void TestSerialLink::lostDeviceComingBackIsSignalled()
{
    openLink();
    const QString path = m_pty->portPath();
    QSignalSpy returned(m_link.get(), &SerialLink::deviceReturned);
    QVERIFY(returned.isValid());
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_lost->size(), 1, 3000);
    m_link->awaitReturn(path);
    QCOMPARE(m_link->awaitedPath(), path);
    // Other entries coming and going in the folder say nothing.
    QFile other(m_dir->filePath(QStringLiteral("unrelated")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // The new file does change the watched folder, so a link that signalled any change instead of
    // the awaited name would be caught here.
    QTest::qWait(100);
    QCOMPARE(returned.size(), 0);

    QVERIFY(QFile::link(m_pty->slavePath(), path));
    // More than one signal is accepted, as a single return may show as several changes in the
    // folder.
    WAIT_VERIFY_WITH_TIMEOUT(returned.size() >= 1, 3000);
    QCOMPARE(returned.first().first().toString(), path);
    // Opening it ends the wait.
    QVERIFY(m_link->open(path, kControllerLine));
    QCOMPARE(m_link->awaitedPath(), QString());
}

void TestSerialLink::returnOfAFolderThatWentIsNoticed()
{
    // /dev/serial/by-id goes with the last adapter: the wait moves up a
    // folder and back down when it returns.
    const QString folder = m_dir->filePath(QStringLiteral("serial/by-id"));
    const QString path = folder + QStringLiteral("/usb-Vora-if00");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    QVERIFY(m_link->open(path, kControllerLine));
    // Takes away two levels along with the port's name, so the nearest folder left to watch is the
    // test's own.
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("serial"))).removeRecursively());
    WAIT_COMPARE_WITH_TIMEOUT(m_lost->size(), 1, 3000);

    QSignalSpy returned(m_link.get(), &SerialLink::deviceReturned);
    QVERIFY(returned.isValid());
    m_link->awaitReturn(path);
    // mkpath() makes both levels in one go, so by-id may already be there when the change in the
    // outer folder is noticed.
    QVERIFY(QDir().mkpath(folder));
    QTest::qWait(100); // the watch steps down as each folder appears
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    WAIT_VERIFY_WITH_TIMEOUT(returned.size() >= 1, 3000);
    QCOMPARE(returned.first().first().toString(), path);
}

void TestSerialLink::closedOrOpenedLinkAwaitsNothing()
{
    openLink();
    const QString path = m_pty->portPath();
    QSignalSpy returned(m_link.get(), &SerialLink::deviceReturned);
    QVERIFY(returned.isValid());
    QVERIFY(QFile::remove(path));
    WAIT_COMPARE_WITH_TIMEOUT(m_lost->size(), 1, 3000);
    m_link->awaitReturn(path);
    m_link->close(); // the operator's close ends the wait
    QCOMPARE(m_link->awaitedPath(), QString());
    // The device does come back here; with the wait ended, that must pass without a signal.
    QVERIFY(QFile::link(m_pty->slavePath(), path));
    QTest::qWait(100);
    QCOMPARE(returned.size(), 0);

    // An open link awaits nothing either.
    QVERIFY(m_link->open(path, kControllerLine));
    // The request is dropped while the link is open, as the empty path below shows.
    m_link->awaitReturn(path);
    QCOMPARE(m_link->awaitedPath(), QString());
}

void TestSerialLink::writeWhenClosedNamesThePort()
{
    openLink();
    m_link->close();
    QCOMPARE(m_closed->size(), 1);
    // The poll is well formed, so only the closed port can be the cause. Unlike a malformed
    // command, this refusal is reported through errorOccurred().
    QVERIFY(!m_link->write(QByteArray("C\r")));
    QCOMPARE(m_errors->size(), 1);
    const LinkError error = m_errors->first().first().value<LinkError>();
    QCOMPARE(error.kind, LinkError::NotOpen);
    // The link has to remember the path of its last open beyond close(), or this error could not
    // name the port.
    QCOMPARE(error.path, m_pty->portPath());
    // A second close does nothing.
    m_link->close();
    QCOMPARE(m_closed->size(), 1);
}

// "--try-open PATH": opens PATH once and prints what came of it (the test of
// an account without access runs this program again as that account).
int main(int argc, char *argv[])
{
    // Has to come before the test run, which would otherwise read these arguments as its own.
    if (argc == 3 && std::strcmp(argv[1], "--try-open") == 0) {
        QCoreApplication app(argc, argv);
        SerialLink link;
        QString message = QStringLiteral("opened");
        // open() emits its error before it returns, so no event loop is needed. Without an error
        // the message stays "opened".
        QObject::connect(&link, &SerialLink::errorOccurred, &link,
                         [&](const LinkError &error) { message = wording::describe(error); });
        link.open(QString::fromLocal8Bit(argv[2]), kControllerLine);
        std::printf("%s\n", qPrintable(message));
        // Zero also when the port did not open: the outcome is in the printed text, and
        // tryOpenAsNobody() takes another code for an attempt that did not run.
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSerialLink test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_seriallink.moc"
