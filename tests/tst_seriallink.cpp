#include "rotator/ControlChars.h"
#include "rotator/RotatorProtocol.h"
#include "rotator/TZylSerialPort.h"
#include "support/PtyPair.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The serial component against a real pseudo-terminal pair.
class TestSerialLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void replaceControlChars_data();
    void replaceControlChars();
    void stringToCommPort_data();
    void stringToCommPort();
    void virtualPortsInNaturalOrder();

    void openAppliesLineSettings();
    void commandsArriveAsTheirBytes();
    void replyInOneBurstIsOneChunk();
    void burstsFarApartAreSeparateChunks();
    void largeBurstIsCutAt4096();
    void receiveHandlerExceptionIsSwallowed();
    void otherEndClosingEndsConnectionOnce();
    void portHeldElsewhereCannotBeOpened();
    void sendWhenClosedNamesThePort();
    void fixedReadMode();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<TZylSerialPort> m_port;
    QList<QByteArray> m_chunks;
    int m_connects = 0;
    int m_disconnects = 0;

    void openPort();
};

void TestSerialLink::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS7")));
    QVERIFY(m_pty->isValid());
    TZylSerialPort::setVirtualPorts({m_pty->portPath()});
    m_port = std::make_unique<TZylSerialPort>();
    m_chunks.clear();
    m_connects = m_disconnects = 0;
    m_port->OnReceive = [this](TZylSerialPort *, const QByteArray &chunk) {
        m_chunks.append(chunk);
    };
    m_port->OnConnect = [this](TZylSerialPort *, int) {
        ++m_connects;
    };
    m_port->OnDisconnect = [this](TZylSerialPort *, int) {
        ++m_disconnects;
    };
}

void TestSerialLink::cleanup()
{
    m_port.reset();
    m_pty.reset();
    m_dir.reset();
    TZylSerialPort::setVirtualPorts({});
}

void TestSerialLink::openPort()
{
    m_port->GetExistingCommPorts();
    m_port->setPort(m_port->StringToCommPort(m_pty->portPath()));
    QVERIFY(m_port->Port() >= 1);
    m_port->setBaudRate(TZylSerialPort::br009600);
    m_port->setDataWidth(TZylSerialPort::dw8Bits);
    m_port->setParity(TZylSerialPort::pbNone);
    m_port->setStopBits(TZylSerialPort::sb2Bits);
    m_port->setHwFlowControl(TZylSerialPort::hfNONE);
    m_port->setSwFlowControl(TZylSerialPort::sfNONE);
    m_port->setEnableDTROnOpen(false);
    m_port->setEnableRTSOnOpen(false);
    m_port->Open();
    QCOMPARE(m_connects, 1);
}

void TestSerialLink::replaceControlChars_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("text");
    QTest::newRow("reply") << QByteArray("\x2B\x31\x31\x32\x33\x0D") << QStringLiteral("+1123<CR>");
    QTest::newRow("line feed then plus") << QByteArray("\x0A\x2B") << QStringLiteral("<LF>+");
    QTest::newRow("NUL and DEL") << QByteArray("\x00\x7F", 2) << QStringLiteral("<NUL>\x7F");
    QTest::newRow("edges of the table")
        << QByteArray("\x01\x1F\x20", 3) << QStringLiteral("<SOH><US> ");
    QTest::newRow("tab, escape") << QByteArray("\x09\x1B") << QStringLiteral("<TAB><ESC>");
    QTest::newRow("high bytes widen as Latin-1")
        << QByteArray("\xB0\xFF\x80") << QString::fromUtf8("\u00B0\u00FF\u0080");
}

void TestSerialLink::replaceControlChars()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QString, text);
    QCOMPARE(rotator::replyTextOf(chunk), text);
}

void TestSerialLink::stringToCommPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("first") << "/dev/ttyS3" << 1;
    QTest::newRow("second") << "/dev/ttyS10" << 2;
    QTest::newRow("blanks and controls around") << " \t/dev/ttyS10\r\n" << 2;
    QTest::newRow("empty is none") << "" << int(CommPortTable::spNone);
    QTest::newRow("blanks only is none") << "  " << int(CommPortTable::spNone);
    QTest::newRow("case matters") << "/dev/TTYS3" << int(CommPortTable::spCustom);
    QTest::newRow("unlisted") << "/dev/ttyUSB0" << int(CommPortTable::spCustom);
}

void TestSerialLink::stringToCommPort()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    const CommPortTable table({QStringLiteral("/dev/ttyS10"), QStringLiteral("/dev/ttyS3")});
    QCOMPARE(table.StringToCommPort(text), port);
    if (port >= 1 && port <= CommPortTable::kMaxPorts)
        QCOMPARE(table.CommPortToString(port), text.trimmed());
}

void TestSerialLink::virtualPortsInNaturalOrder()
{
    PtyPair s10(m_dir->filePath(QStringLiteral("ttyS10")));
    PtyPair s3(m_dir->filePath(QStringLiteral("ttyS3")));
    TZylSerialPort::setVirtualPorts(
        {s10.portPath(), s3.portPath(), m_dir->filePath(QStringLiteral("ttyS99-missing"))});
    const CommPortTable &table = m_port->GetExistingCommPorts();
    const qsizetype at3 = table.paths().indexOf(s3.portPath());
    const qsizetype at10 = table.paths().indexOf(s10.portPath());
    QVERIFY(at3 >= 0);
    QVERIFY(at10 >= 0);
    QVERIFY(at3 < at10);
    QVERIFY(!table.paths().contains(m_dir->filePath(QStringLiteral("ttyS99-missing"))));
    QCOMPARE(table.CommPortToString(int(at10) + 1), s10.portPath());
}

void TestSerialLink::openAppliesLineSettings()
{
    openPort();
    termios settings{};
    QVERIFY(m_pty->slaveSettings(&settings));
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600));
    QCOMPARE(cfgetispeed(&settings), speed_t(B9600));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QVERIFY(!(settings.c_cflag & PARENB));
    QVERIFY(settings.c_cflag & CSTOPB);
    QVERIFY(!(settings.c_cflag & CRTSCTS));
    QVERIFY(!(settings.c_iflag & (IXON | IXOFF)));
}

void TestSerialLink::commandsArriveAsTheirBytes()
{
    openPort();
    const QList<QByteArray> commands = {
        rotator::buildCommand(rotator::Command::Poll),
        rotator::buildCommand(rotator::Command::Anticlockwise),
        rotator::buildCommand(rotator::Command::Clockwise),
        rotator::buildCommand(rotator::Command::Stop),
        rotator::GoToCheckDigit(45),
        rotator::buildCommand(rotator::Command::PowerOn),
        rotator::buildCommand(rotator::Command::PowerOff),
    };
    for (const QByteArray &command : commands) {
        QCOMPARE(m_port->SendString(command), qint64(command.size()));
        QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    }
    QCOMPARE(commands.join(), QByteArray("C\rL\rR\rS\rM0459\rP\rO\r"));
}

void TestSerialLink::replyInOneBurstIsOneChunk()
{
    openPort();
    for (int i = 0; i < 20; ++i) {
        m_chunks.clear();
        QVERIFY(m_pty->write(QByteArray("+1123\r")));
        QTRY_COMPARE_WITH_TIMEOUT(m_chunks.size(), 1, 2000);
        QTest::qWait(60); // nothing more may follow from the same burst
        QCOMPARE(m_chunks, QList<QByteArray>{QByteArray("+1123\r")});
    }
}

void TestSerialLink::burstsFarApartAreSeparateChunks()
{
    openPort();
    QVERIFY(m_pty->write(QByteArray("+12")));
    QTRY_COMPARE_WITH_TIMEOUT(m_chunks.size(), 1, 2000);
    QVERIFY(m_pty->write(QByteArray("00\r")));
    QTRY_COMPARE_WITH_TIMEOUT(m_chunks.size(), 2, 2000);
    QCOMPARE(m_chunks, (QList<QByteArray>{QByteArray("+12"), QByteArray("00\r")}));
}

void TestSerialLink::largeBurstIsCutAt4096()
{
    openPort();
    QByteArray burst(10000, 'x');
    QVERIFY(m_pty->write(burst));
    QTRY_COMPARE_WITH_TIMEOUT(m_chunks.join().size(), burst.size(), 5000);
    for (const QByteArray &chunk : std::as_const(m_chunks))
        QVERIFY(chunk.size() <= TZylSerialPort::kMaxChunk);
    QCOMPARE(m_chunks.join(), burst);
}

void TestSerialLink::receiveHandlerExceptionIsSwallowed()
{
    openPort();
    bool receivingInHandler = false;
    m_port->OnReceive = [&](TZylSerialPort *sender, const QByteArray &chunk) {
        receivingInHandler = sender->IsReceiving();
        m_chunks.append(chunk);
        throw std::runtime_error("handler failed");
    };
    QVERIFY(m_pty->write(QByteArray("+1123\r")));
    QTRY_COMPARE_WITH_TIMEOUT(m_chunks.size(), 1, 2000);
    QVERIFY(receivingInHandler);
    QVERIFY(!m_port->IsReceiving());
    // The component goes on receiving.
    QVERIFY(m_pty->write(QByteArray("+0045\r")));
    QTRY_COMPARE_WITH_TIMEOUT(m_chunks.size(), 2, 2000);
}

void TestSerialLink::otherEndClosingEndsConnectionOnce()
{
    openPort();
    m_pty->closeMaster();
    QTRY_COMPARE_WITH_TIMEOUT(m_disconnects, 1, 3000);
    QVERIFY(!m_port->IsOpen());
    QTest::qWait(300);
    QCOMPARE(m_disconnects, 1);
    // Closing afterwards completes and raises nothing more.
    m_port->Close();
    QCOMPARE(m_disconnects, 1);
}

void TestSerialLink::portHeldElsewhereCannotBeOpened()
{
    QSerialPort holder(m_pty->portPath());
    QVERIFY(holder.open(QIODevice::ReadWrite));
    m_port->GetExistingCommPorts();
    m_port->setPort(m_port->StringToCommPort(m_pty->portPath()));
    try {
        m_port->Open();
        QFAIL("Open succeeded on a port held elsewhere");
    } catch (const EZylSerialPortException &e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(
            message.startsWith(QStringLiteral("Cannot connect to %1 . ").arg(m_pty->portPath())),
            qPrintable(message));
        QVERIFY(!message.endsWith(QLatin1Char('.')));
    }
    QVERIFY(!m_port->IsOpen());
    QCOMPARE(m_connects, 0);
}

void TestSerialLink::sendWhenClosedNamesThePort()
{
    openPort();
    m_port->Close();
    QCOMPARE(m_disconnects, 1);
    try {
        m_port->SendString(QByteArray("C\r"));
        QFAIL("SendString succeeded on a closed port");
    } catch (const EZylSerialPortException &e) {
        QCOMPARE(
            QString::fromStdString(e.what()),
            QStringLiteral("%1 is not open. Serial port is not connected.").arg(m_pty->portPath()));
    }
    // A second Close does nothing.
    m_port->Close();
    QCOMPARE(m_disconnects, 1);
}

void TestSerialLink::fixedReadMode()
{
    m_port->setChunkTiming(0, 100);
    openPort();
    QVERIFY(m_pty->write(QByteArray("+1123\r")));
    QTRY_COMPARE_WITH_TIMEOUT(m_chunks.join(), QByteArray("+1123\r"), 2000);
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
