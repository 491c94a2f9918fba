#include "rotator/RotatorProtocol.h"
#include "support/LoopWatch.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/SimProcess.h"
#include "support/Waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

// AddressSanitizer, as GCC and clang each say it.
#if defined(__SANITIZE_ADDRESS__)
#define OMBREL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBREL_UNDER_ASAN 1
#endif
#endif
#ifdef OMBREL_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// The memory the program holds: its resident size, or under AddressSanitizer,
// which keeps freed memory aside (its quarantine, up to 256 MiB) to catch uses
// after free, what its allocator has handed out and not had back.
qint64 heldKiB()
{
#ifdef OMBREL_UNDER_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
#endif
}

} // namespace

// The real window meeting a misbehaving line, controller or settings folder.
class TestFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void splitReplies_data();
    void splitReplies();
    void stalledLineIsNamedAndAStopGivenMeanwhileGoesOut();
    void megabyteOfNoiseWhilePolling();
    void portHeldByAnotherProgram();
    void settingsFolderReadOnly();
    void settingsFolderMissingAndUncreatable();

private:
    // The window over a session on short timings: when the link counts as
    // silent, lost or stalled is tst_linkrules' to test.
    void startWindow(const QString &port, const LinkTimings &timings = shortTimings());
    void selectPort(const QString &port);
    QString settingsFolder() const { return m_dir->filePath(QStringLiteral("Tavrin")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<PanelUnderTest> m_panel;
    QStringList m_virtualPorts;
};

void TestFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(settingsFolder()));
}

void TestFaults::cleanup()
{
    m_panel.reset();
    m_sim.reset();
    m_dir.reset();
    m_virtualPorts = {};
}

void TestFaults::startWindow(const QString &port, const LinkTimings &timings)
{
    m_virtualPorts = {port};
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts, timings);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestFaults::selectPort(const QString &port)
{
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(port, Qt::MatchExactly).value(0));
    QVERIFY(m_panel->portList->currentItem());
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
    QVERIFY(m_panel->session.isConnected());
}

void TestFaults::splitReplies_data()
{
    QTest::addColumn<int>("pauseMs");
    // A pause shorter than the quiet time keeps the reply in one chunk; a
    // longer one makes two ("+01", then "23<CR>"), which are joined again.
    QTest::newRow("pause within one chunk") << 8;
    QTest::newRow("pause splits the reply") << 150;
}

void TestFaults::splitReplies()
{
    QFETCH(int, pauseMs);
    const QString link = m_dir->filePath(QStringLiteral("ttyVORA0"));
    m_sim = std::make_unique<SimProcess>();
    QVERIFY(m_sim->start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                          QStringLiteral("123"), QStringLiteral("--split-replies"),
                          QString::number(pauseMs)}));
    // Polls far enough apart that the second half of a reply comes first.
    LinkTimings timings = shortTimings();
    timings.pollIntervalMs = 400;
    startWindow(link, timings);
    selectPort(link);
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= 2; }));
    QTest::qWait(pauseMs + 200);
    QCOMPARE(int(m_panel->session.reportedHeading()), 123);
    QCOMPARE(m_panel->compass->heading().shownDegrees(), 123);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("123 deg       "));
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Connected"));
    QVERIFY(m_panel->session.isHeadingLive());
}

void TestFaults::stalledLineIsNamedAndAStopGivenMeanwhileGoesOut()
{
    // The line's output stopped from another open of it, while the antenna
    // turns: the label says so, and the Stop pressed meanwhile reaches the
    // controller once the line resumes.
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyS8")));
    QVERIFY(pty.isValid());
    startWindow(pty.portPath());
    selectPort(pty.portPath());
    QVERIFY(pty.write("+0100\r"));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), 100, 3000);
    const int stopper =
        ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(stopper >= 0);
    QCOMPARE(::tcflow(stopper, TCOOFF), 0);
    pty.readAvailable(); // the polls that went before the line stopped

    QList<SeenBox> boxes = answeringBoxes([&] {
        QTest::mouseClick(m_panel->clockwiseButton, Qt::LeftButton);
        WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(), QStringLiteral("Line stalled"),
                                  5000);
        QTest::mouseClick(m_panel->stopButton, Qt::LeftButton);
        QTest::qWait(m_panel->session.timings().writeLimitMs(2) + 300);
    });
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Line stalled"));
    QCOMPARE(pty.readAvailable(), QByteArray());

    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    QByteArray line = pty.readAtLeast(2, 3000);
    QTest::qWait(200);
    line += pty.readAvailable();
    QVERIFY2(line.startsWith("S\r") && QByteArray(line).replace("C\r", "") == "S\r",
             line.constData());
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->connectionLabel->text() != QStringLiteral("Line stalled"),
                             2000);
    QVERIFY(m_panel->session.isConnected());
}

void TestFaults::megabyteOfNoiseWhilePolling()
{
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyS8")));
    QVERIFY(pty.isValid());
    startWindow(pty.portPath());
    selectPort(pty.portPath());
    QVERIFY(pty.write("+0111\r"));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), 111, 3000);

    // Random bytes, control characters included, but no "+": the state must
    // come out of it as it went in.
    QByteArray noise(qsizetype(1024) * 1024, Qt::Uninitialized);
    QRandomGenerator generator(20261215);
    for (char &byte : noise) {
        do {
            byte = char(generator.bounded(256));
        } while (byte == '+');
    }

    qsizetype delivered = 0;
    qsizetype largestChunk = 0;
    connect(&m_panel->session.link(), &SerialLink::received, this, [&](const QByteArray &chunk) {
        delivered += chunk.size();
        largestChunk = qMax(largestChunk, chunk.size());
    });
    const qint64 heldBefore = heldKiB();
    qsizetype sent = 0;
    QTimer feeder;
    feeder.setInterval(0);
    connect(&feeder, &QTimer::timeout, this, [&] {
        sent += pty.writeSome(noise.mid(sent, 16384));
        if (sent >= noise.size())
            feeder.stop();
    });
    QList<SeenBox> boxes;
    LoopWatch loop(this, 5);
    feeder.start();
    boxes =
        answeringBoxes([&] { QVERIFY(waitUntil([&] { return sent >= noise.size(); }, 120000)); });
    WAIT_VERIFY_WITH_TIMEOUT(delivered >= noise.size(), 10000);
    loop.stop();
    const qint64 heldAfter = heldKiB();

    qInfo("noise: %lld bytes, largest chunk %lld, longest event-loop gap %lld ms, "
          "memory held %lld -> %lld KiB",
          qint64(sent), qint64(largestChunk), loop.longestGapMs(), heldBefore, heldAfter);
    QVERIFY(boxes.isEmpty());
    // Every byte was handed over, in chunks the handler takes in one go, and
    // polls (which write) interleave with it.
    QCOMPARE(delivered, noise.size());
    QVERIFY(largestChunk <= SerialLink::kMaxChunk);
    QVERIFY(m_panel->session.isConnected());
    QCOMPARE(int(m_panel->session.reportedHeading()), 111);
    // Nothing of the megabyte is kept once it has been handled.
    QVERIFY2(heldAfter - heldBefore < qint64(32) * 1024, "memory grew with the noise");

    // The line still works afterwards.
    QVERIFY(pty.write("+1222\r"));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), 222, 3000);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("222 deg       "));
}

void TestFaults::portHeldByAnotherProgram()
{
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyS6")));
    QVERIFY(pty.isValid());
    SimProcess holder; // another program with the port open
    QVERIFY(holder.start({QStringLiteral("--device"), pty.portPath()}));
    startWindow(pty.portPath());
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(pty.portPath(), Qt::MatchExactly).value(0));
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().text.startsWith(
                 QStringLiteral("Cannot connect to %1 . ").arg(pty.portPath())),
             qPrintable(boxes.first().text));
    QVERIFY(!m_panel->session.isConnected());
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(!m_panel->session.isPolling());
}

void TestFaults::settingsFolderReadOnly()
{
    // The real program, as an ordinary user (root ignores permission bits),
    // with a settings folder it may read but not write.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(settingsFolder()).constData(), 0555) == 0);
    // The folder is that user's own: one of another user's is refused before any write.
    if (::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(settingsFolder()).constData(), 65534, 65534) == 0);
    QTemporaryDir runtime;
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
    if (::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534) == 0);

    QProcess panel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("HOME"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    panel.setProcessEnvironment(environment);
    panel.setChildProcessModifier([] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
    });
    // The build folder may not be open to that user; a copy of the program is.
    const QString program = copyProgramInto(runtime.path());
    QVERIFY(!program.isEmpty());
    panel.start(program, {});
    QVERIFY(panel.waitForStarted());
    QByteArray errors;
    QVERIFY(waitUntil([&] {
        errors += panel.readAllStandardError();
        return errors.contains("File access denied (") || panel.state() == QProcess::NotRunning;
    }));
    // The error is shown and the panel goes on running.
    const QByteArray denied =
        "File access denied (" + QFile::encodeName(settingsFolder()) + "/Vora.cfg)";
    QVERIFY2(errors.contains(denied), errors.constData());
    QTest::qWait(300);
    QCOMPARE(panel.state(), QProcess::Running);
    panel.terminate();
    QVERIFY(panel.waitForFinished(5000));
    QVERIFY(!QFile::exists(settingsFolder() + QStringLiteral("/Vora.cfg")));
}

void TestFaults::settingsFolderMissingAndUncreatable()
{
    // A file where the folder's parent should be: nothing can be created.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));

    PtyPair pty(m_dir->filePath(QStringLiteral("ttyS2")));
    QVERIFY(pty.isValid());
    m_virtualPorts = {pty.portPath()};
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts);
    QList<SeenBox> boxes = answeringBoxes([&] {
        m_panel->window.show();
        WAIT_VERIFY(m_panel->window.hasActivated());
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("I/O error 20: Not a directory (%1/Tavrin)").arg(blocker));
    QVERIFY(!m_panel->portList->findItems(pty.portPath(), Qt::MatchExactly).isEmpty());
    QCOMPARE(m_panel->portList->currentRow(), -1);

    // Selecting a port opens it, then reports that the choice cannot be kept.
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(pty.portPath(), Qt::MatchExactly).value(0));
    boxes = answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("I/O error 20: Not a directory (%1/Tavrin)").arg(blocker));
    QVERIFY(m_panel->session.isConnected());
    QVERIFY(m_panel->session.isPolling());
    QVERIFY(!m_panel->selectPortButton->isEnabled());
    QVERIFY(m_panel->closePortButton->isEnabled());
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
