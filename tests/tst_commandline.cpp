/*
 * Starts the program named by OMBREL_PANEL as a child process and checks what a user would see:
 * its exit code, standard error, standard output and the answers on its network and serial ports.
 * The child's surroundings come from environment(), which points its home and session directories
 * at the temporary directory that init() makes and cleanup() drops, so init() has to run first.
 * Table-driven tests take their rows from the matching _data slot. A test then either waits for
 * the child to end by itself, or polls its output until the expected text or reply arrives and
 * stops it with a signal.
 */
#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The result is compared byte for byte with the child's standard error, so a change of wording in
// the program has to be repeated here. The reason lands between the brackets, and two reasons are
// passed in already joined by a semicolon.
QByteArray noDisplay(const QByteArray &reason)
{
    return "ombrelbeam: needs a graphical display, and none was found (" + reason +
           "); start it from a desktop session or under Xvfb (xvfb-run ombrelbeam), or run it "
           "without a window: ombrelbeam --headless --open PATH --rotctld\n";
}

// Shared by the rows in which neither variable is set, whichever platform they ask for.
const QByteArray kNoDisplay = noDisplay("DISPLAY and WAYLAND_DISPLAY are not set");

// An X display number nobody serves on this machine now.
QByteArray unservedDisplay()
{
    // A socket or a lock file is enough to call a number taken, since a server may have left one
    // without the other. With only /tmp/.X400-lock present, the loop stops at 401 and the result
    // is ":401".
    int number = 400;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    // Adding a char to a QByteArray joins the two; it is not arithmetic on the character.
    return ':' + QByteArray::number(number);
}

// A socket file that nobody listens on any more, as a crashed compositor leaves.
bool makeStaleSocket(const QString &path)
{
    // Zeroing the structure also supplies the terminator of the path, because the copy below
    // leaves it out.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A name exactly as long as the array is refused too, as it would leave no room for the
    // closing zero. A temporary directory with a very long path therefore fails the test instead
    // of binding a shortened name.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // The socket is bound but never put into listening, so a client that connects to the path is
    // refused. bind() creates the file and fails if the path exists already, which is why a fresh
    // directory is needed for each call.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the file, and that leftover is what the caller wants.
    // The descriptor is closed whether or not bind() worked.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

} // namespace

// The real program's start: without a display, and with --port paths that
// do not exist.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each row of a table, so no row
    // sees files left by another.
    void init();
    void cleanup();
    void startWithoutADisplay_data();
    void startWithoutADisplay();
    void missingPortsAreReportedAtStart();
    void rotctldAddressThatCannotServeEndsTheStart_data();
    void rotctldAddressThatCannotServeEndsTheStart();
    void rotctldServesOnTheAddressGiven();
    void rotctldAloneMeansTheDefaultAddress_data();
    void rotctldAloneMeansTheDefaultAddress();
    void everyInterfaceIsServedWithAWarning();
    void headlessNeedsNoDisplayAndWaitsForItsPort();

private:
    // Entries of extra have the form NAME=value and win over the defaults set here.
    QProcessEnvironment environment(const QStringList &extra) const;

    // Set from init() to cleanup(). The tests and environment() use it without a null check, so
    // neither may run outside that span.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    // An empty value counts as unset. Skipping here keeps the test body from running with no
    // program to start.
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCommandLine::cleanup()
{
    // Destroying the object deletes the directory with its contents. The QProcess in a test is a
    // local, and its destructor ends a child that still runs, so the child is gone before its home
    // directory is.
    m_dir.reset();
}

QProcessEnvironment TestCommandLine::environment(const QStringList &extra) const
{
    // A session with no display of any kind: no X, no Wayland socket.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited QT_QPA_PLATFORM would choose a platform for the rows that mean to name none,
    // and the two display variables would let the child reach the real desktop.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // A plain name in WAYLAND_DISPLAY is looked up in XDG_RUNTIME_DIR, so "stale-socket" leads to
    // the file that the test binds in m_dir.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    // Applied last, so that a setting can replace a default: "XDG_RUNTIME_DIR=" swaps the path for
    // an empty value. The split is at the first equals sign, and "DISPLAY=:99x" gives the name
    // DISPLAY and the value ":99x"; further equals signs stay in the value.
    for (const QString &setting : extra)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    return environment;
}

void TestCommandLine::startWithoutADisplay_data()
{
    // The values of a row must follow the order and types of these columns; Qt checks the types
    // when the table is built, which is why empty cells are spelled out as QStringList() or
    // QByteArray().
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("settings"); // extra NAME=value
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");      // -1: still running, the window up
    QTest::addColumn<QByteArray>("errors"); // standard error, exactly (found in it: -1)
    QTest::addColumn<QByteArray>("output"); // found in standard output
    QTest::newRow("no display at all")
        << QStringList() << QStringList() << QByteArray() << 1 << kNoDisplay << QByteArray();
    // Naming a platform must not change the message while DISPLAY is unset. This row and the next
    // two ask in the environment, on the command line, and for Wayland.
    QTest::newRow("X asked for, no DISPLAY") << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb"}
                                             << QByteArray() << 1 << kNoDisplay << QByteArray();
    QTest::newRow("X asked for on the command line")
        << QStringList{"-platform", "xcb"} << QStringList() << QByteArray() << 1 << kNoDisplay
        << QByteArray();
    QTest::newRow("Wayland asked for, no socket")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland"} << QByteArray() << 1
        << kNoDisplay << QByteArray();
    // Looked up once while the table is built, so the DISPLAY setting and the expected message
    // agree on the number.
    const QByteArray unserved = unservedDisplay();
    // The message must quote the value as it was given, including the letter that spoils the
    // number.
    QTest::newRow("DISPLAY that cannot be parsed")
        << QStringList() << QStringList{"DISPLAY=:99x"} << QByteArray() << 1
        << noDisplay("the X display :99x cannot be opened") << QByteArray();
    QTest::newRow("DISPLAY naming no server")
        << QStringList() << QStringList{"DISPLAY=" + QString::fromLatin1(unserved)} << QByteArray()
        << 1 << noDisplay("the X display " + unserved + " cannot be opened") << QByteArray();
    // The name before the colon has to survive in the message: with display 400 free, it reads
    // "unix:400" and not ":400".
    QTest::newRow("X asked for, DISPLAY naming no server")
        << QStringList{"-platform", "xcb"}
        << QStringList{"DISPLAY=unix" + QString::fromLatin1(unserved)} << QByteArray() << 1
        << noDisplay("the X display unix" + unserved + " cannot be opened") << QByteArray();
    QTest::newRow("Wayland socket nobody listens on")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=stale-socket"}
        << QByteArray() << 1 << noDisplay("the Wayland display stale-socket cannot be reached")
        << QByteArray();
    // With both variables set, both failures are reported in one message, X first.
    QTest::newRow("neither X nor Wayland answers")
        << QStringList() << QStringList{"DISPLAY=:99x", "WAYLAND_DISPLAY=stale-socket"}
        << QByteArray() << 1
        << noDisplay("the X display :99x cannot be opened; the Wayland display stale-socket "
                     "cannot be reached")
        << QByteArray();
    // The offscreen platform rules out a missing display as the cause, so the exit code 64 can
    // come only from the option itself.
    QTest::newRow("unknown option, with our prefix")
        << QStringList{"--no-such-option"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << QByteArray() << 64 << QByteArray("ombrelbeam: Unknown option 'no-such-option'.\n")
        << QByteArray();
    QTest::newRow("missing option value, with our prefix")
        << QStringList{"--port"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << QByteArray() << 64
        << QByteArray("ombrelbeam: Missing value after '--port'.\n") << QByteArray();
    // No platform is set here, so an exit code of 0 with an empty standard error shows that the
    // help is printed without looking for a display.
    QTest::newRow("--help needs none") << QStringList{"--help"} << QStringList() << QByteArray()
                                       << 0 << QByteArray() << QByteArray("--port <path>");
    QTest::newRow("--help describes --rotctld")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("--rotctld <[host:]port>");
    QTest::newRow("--help describes --n1mm")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("--n1mm <[host:]port>");
    QTest::newRow("--help describes --headless")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("--headless");
    QTest::newRow("--help describes --open")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("--open <path>");
    // The text stops after the colon, which leaves the port in the help's example free to change.
    QTest::newRow("--help warns of every interface")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("(0.0.0.0:");
    // The leading line break and the spaces pin model 1 to the start of a line of its own, so a 1
    // elsewhere in the list does not match.
    QTest::newRow("--hamlib-list needs none")
        << QStringList{"--hamlib-list"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("\n    1  Hamlib ");
    QTest::newRow("--help describes --hamlib-list")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("--hamlib-list");
    // The options that choose a Hamlib rotator are checked before anything
    // opens: a bad value is a usage error, with the reason.
    QTest::newRow("--help describes --hamlib-model")
        << QStringList{"--help"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("--hamlib-model <number>");
    QTest::newRow("--hamlib-model that is no number")
        << QStringList{"--hamlib-model", "dummy"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << QByteArray() << 64
        << QByteArray("ombrelbeam: --hamlib-model: \"dummy\" is not a whole number above 0\n")
        << QByteArray();
    // The exact comparison also settles which complaint comes first. --open is missing and port 0
    // lies outside the range of 1 to 65535, yet the message must be about --hamlib-device alone.
    QTest::newRow("--hamlib-device without --hamlib-model, headless")
        << QStringList{"--headless", "--hamlib-device", "/dev/ttyUSB0", "--rotctld", "0"}
        << QStringList() << QByteArray() << 64
        << QByteArray("ombrelbeam: --hamlib-device needs --hamlib-model\n") << QByteArray();
    QTest::newRow("--open with --hamlib-model")
        << QStringList{"--hamlib-model", "1", "--open", "/dev/ttyS0"}
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << QByteArray() << 64
        << QByteArray("ombrelbeam: --open names this controller's serial port; a Hamlib rotator's "
                      "is --hamlib-device\n")
        << QByteArray();
    // OMBREL_VERSION is a string literal that the compiler joins to the name, so the test and the
    // program have to be built with the same version.
    QTest::newRow("--version needs none")
        << QStringList{"--version"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("Ombrelbeam " OMBREL_VERSION);
    // The password arrives on standard input as one line. No output text is given, so standard
    // output goes unchecked, but standard error must still be empty.
    QTest::newRow("--set-power-password needs none")
        << QStringList{"--set-power-password"} << QStringList() << QByteArray("s3cret!\n") << 0
        << QByteArray() << QByteArray();
    QTest::newRow("the offscreen platform needs none")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen"} << QByteArray() << -1
        << QByteArray() << QByteArray();
    // The command line has to win over the environment: if xcb were used, the start would fail for
    // want of a display.
    QTest::newRow("offscreen on the command line needs none")
        << QStringList{"-platform", "offscreen"} << QStringList{"QT_QPA_PLATFORM=xcb"}
        << QByteArray() << -1 << QByteArray() << QByteArray();
    // Qt tries the platforms in a semicolon-separated list in turn. The program must not give up
    // over the first name while a later one can work.
    QTest::newRow("X or else offscreen")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << QByteArray() << -1
        << QByteArray() << QByteArray();
    // The setting overrides the directory from environment() with an empty value, which makes Qt
    // print its own warning. Only the start of the warning is given, because Qt goes on to name a
    // fallback path.
    QTest::newRow("Qt's own warnings carry our prefix")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR="}
        << QByteArray() << -1 << QByteArray("ombrelbeam: QStandardPaths: XDG_RUNTIME_DIR not set")
        << QByteArray();
}

void TestCommandLine::startWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errors);
    QFETCH(QByteArray, output);
    // Both XDG_CONFIG_HOME and HOME are m_dir for the child, so this directory lies directly below
    // them.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    // Made for all rows, although only those with WAYLAND_DISPLAY=stale-socket use it. It has to
    // exist before the child starts.
    QVERIFY(makeStaleSocket(m_dir->filePath(QStringLiteral("stale-socket"))));

    QProcess panel;
    panel.setProcessEnvironment(environment(settings));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    QVERIFY(panel.waitForStarted());
    // The data is buffered, and the channel closes once it has been written. The child then reads
    // the end of its input; with an empty input it sees that end at once.
    panel.write(input);
    panel.closeWriteChannel();
    if (exitCode < 0) {
        // Up and showing its window: it has not ended by itself.
        QVERIFY(!panel.waitForFinished(1500));
        // On Unix this sends SIGTERM. How the child ends after it is left unchecked here, hence
        // the return before the exit code is compared.
        panel.terminate();
        QVERIFY(panel.waitForFinished(5000));
        // Read after the child has ended, so the text is complete and late warnings are included.
        const QByteArray stderrText = panel.readAllStandardError();
        QVERIFY(!stderrText.contains("graphical display"));
        QVERIFY2(stderrText.contains(errors), stderrText.constData());
        // Each line needs the prefix, whether the program or Qt wrote it. Splitting "a\nb\n" gives
        // "a", "b" and an empty piece after the last line break, so empty pieces are passed over.
        for (const QByteArray &line : stderrText.split('\n')) {
            if (!line.isEmpty())
                QVERIFY2(line.startsWith("ombrelbeam: "), line.constData());
        }
        return;
    }
    QVERIFY(panel.waitForFinished(10000));
    // Checked first, because an exit code means nothing after a crash.
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), exitCode);
    // Equality, not a search: one extra warning from a library fails the row.
    QCOMPARE(panel.readAllStandardError(), errors);
    QVERIFY(panel.readAllStandardOutput().contains(output));
}

void TestCommandLine::missingPortsAreReportedAtStart()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    // Created before the start, since a path that appears later would be reported as missing too.
    PtyPair present(m_dir->filePath(QStringLiteral("ttyHere")));
    QVERIFY(present.isValid());
    const QString gone = m_dir->filePath(QStringLiteral("ttyGone"));
    const QString typo = QStringLiteral("/dev/ttyUSB-no-such");

    QProcess panel;
    panel.setProcessEnvironment(environment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    // The port that exists stands between the two that do not, so the test covers going on past a
    // good port as well as a bad one.
    panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                {QStringLiteral("--port"), gone, QStringLiteral("--port"), present.portPath(),
                 QStringLiteral("--port"), typo});
    QVERIFY(panel.waitForStarted());
    QByteArray errors;
    // One unbroken text for both messages, so they must come in command-line order with nothing
    // between them.
    const QByteArray expected = "ombrelbeam: --port " + QFile::encodeName(gone) +
                                ": no such file yet; it is offered once it appears\n"
                                "ombrelbeam: --port " +
                                QFile::encodeName(typo) +
                                ": no such file yet; it is offered once it appears\n";
    // Output can arrive in pieces, so it is gathered across polls. The wait also stops when the
    // child ends, which makes a failed start show up early; the text is therefore checked again
    // afterwards.
    QVERIFY(waitUntil([&] {
        errors += panel.readAllStandardError();
        return errors.contains(expected) || panel.state() == QProcess::NotRunning;
    }));
    QVERIFY2(errors.contains(expected), errors.constData());
    QVERIFY(!errors.contains(QFile::encodeName(present.portPath())));
    QCOMPARE(panel.state(), QProcess::Running); // it starts all the same
    panel.terminate();
    QVERIFY(panel.waitForFinished(5000));
}

void TestCommandLine::rotctldAddressThatCannotServeEndsTheStart_data()
{
    // %1 in arguments and errors: a port this test holds, so it is in use.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("errors"); // standard error, exactly
    QTest::addColumn<int>("exitCode");   // 2: cannot listen there; 64: a usage error

    const QString inUse = QStringLiteral(
        "ombrelbeam: --rotctld 127.0.0.1:%1: cannot listen there: the address is in use "
        "(another rotctld, or another panel, listens there)\n");
    QTest::newRow("port in use") << QStringList{"--rotctld", "%1"} << inUse << 2;
    QTest::newRow("address and port in use")
        << QStringList{"--rotctld", "127.0.0.1:%1"} << inUse << 2;
    QTest::newRow("with an equals sign") << QStringList{"--rotctld=%1"} << inUse << 2;
    // One above the largest 16-bit port. It is refused as a usage error, 64, and not as a failure
    // to listen, 2.
    QTest::newRow("port out of range")
        << QStringList{"--rotctld", "65536"}
        << "ombrelbeam: --rotctld 65536: the port must be a number from 1 to 65535\n"
        << 64;
    // arg() fills the lowest-numbered marker, here %2, wherever it occurs. With "127.1" the text
    // begins "ombrelbeam: --rotctld 127.1:4533: 127.1 is no IPv4 address".
    const QString notIPv4 = QStringLiteral(
        "ombrelbeam: --rotctld %2:4533: %2 is no IPv4 address (four numbers from 0 to 255 with "
        "dots, such as 192.168.1.20; names other than localhost are not looked up)\n");
    QTest::newRow("host name") << QStringList{"--rotctld", "example.org:4533"}
                               << notIPv4.arg(QLatin1String("example.org")) << 64;
    // Older address parsers read this, and the 127.1 of the next row, as 127.0.0.1. The program
    // must insist on four decimal numbers.
    QTest::newRow("hexadecimal address") << QStringList{"--rotctld", "0x7f000001:4533"}
                                         << notIPv4.arg(QLatin1String("0x7f000001")) << 64;
    QTest::newRow("short address")
        << QStringList{"--rotctld", "127.1:4533"} << notIPv4.arg(QLatin1String("127.1")) << 64;
    QTest::newRow("empty brackets")
        << QStringList{"--rotctld", "[]:4533"}
        << "ombrelbeam: --rotctld []:4533: the brackets hold no address (write [::1] for this "
           "machine alone, [::] for every interface)\n"
        << 64;
    QTest::newRow("N1MM port in use")
        << QStringList{"--n1mm", "%1"}
        << "ombrelbeam: --n1mm 127.0.0.1:%1: cannot listen there: the address is in use (another "
           "program, or another panel, takes rotor messages there)\n"
        << 2;
    // The brackets are well formed but no port follows them, and the default port is not filled
    // in.
    QTest::newRow("N1MM address refused")
        << QStringList{"--n1mm", "[::1]"}
        << "ombrelbeam: --n1mm [::1]: expected [IPv6 address]:PORT, such as [::1]:12040\n"
        << 64;
    // The port is held by the test, so trying to listen first would give exit code 2. The expected
    // 64 shows that the options are checked before anything is opened.
    QTest::newRow("headless without --open")
        << QStringList{"--headless", "--rotctld", "%1"}
        << "ombrelbeam: --headless needs --open PATH (the controller's serial port) and --rotctld "
           "or --n1mm (what steers it)\n"
        << 64;
    QTest::newRow("headless without a server")
        << QStringList{"--headless", "--open", "/dev/null"}
        << "ombrelbeam: --headless needs --open PATH (the controller's serial port) and --rotctld "
           "or --n1mm (what steers it)\n"
        << 64;
    // Without brackets the text is itself a valid IPv6 address, so the port cannot be told apart
    // from it.
    QTest::newRow("IPv6 without brackets")
        << QStringList{"--rotctld", "::1:4533"}
        << "ombrelbeam: --rotctld ::1:4533: an IPv6 address goes in brackets, such as "
           "[::1]:4533\n"
        << 64;
    QTest::newRow("not an address of this machine")
        << QStringList{"--rotctld", "192.0.2.1:4533"}
        << "ombrelbeam: --rotctld 192.0.2.1:4533: cannot listen there: that is not an address "
           "of this machine\n"
        << 2;
}

void TestCommandLine::rotctldAddressThatCannotServeEndsTheStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, errors);
    QFETCH(int, exitCode);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    // Port 0 lets the system pick a free one. Both holders live until the end of the test, so the
    // port stays taken while the child tries it.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    // The same port number taken for UDP too, for --n1mm.
    QUdpSocket udpHolder;
    QVERIFY(udpHolder.bind(QHostAddress::LocalHost, holder.serverPort()));
    const QString port = QString::number(holder.serverPort());
    for (QString &argument : arguments)
        argument.replace(QLatin1String("%1"), port);

    QProcess panel;
    panel.setProcessEnvironment(environment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    QVERIFY(panel.waitForFinished(10000));
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(panel.readAllStandardError()),
             errors.replace(QLatin1String("%1"), port));
}

void TestCommandLine::rotctldServesOnTheAddressGiven()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    quint16 port = 0;
    {
        // The inner block closes the probe before the child starts; while it listened, the child
        // could not take the port.
        QTcpServer probe; // a port free a moment ago
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess panel;
    panel.setProcessEnvironment(environment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                {QStringLiteral("--rotctld"), QString::number(port)});
    QVERIFY(panel.waitForStarted());
    // Tried until the program listens.
    QTcpSocket client;
    QByteArray reply;
    bool asked = false;
    // A refused attempt puts the socket back to unconnected, and the next poll tries again.
    // Clearing asked then makes the question go out anew, since nothing was sent on the failed
    // connection. It becomes true once both bytes are accepted, so the question is sent once per
    // connection.
    QVERIFY(waitUntil([&] {
        if (client.state() == QAbstractSocket::UnconnectedState) {
            client.connectToHost(QHostAddress::LocalHost, port);
            asked = false;
        }
        if (client.state() == QAbstractSocket::ConnectedState && !asked)
            asked = client.write("_\n") == 2;
        reply += client.readAll();
        return reply.endsWith('\n') || panel.state() == QProcess::NotRunning;
    }));
    // If the child ended early, the wait stops without a full reply and this comparison fails.
    QCOMPARE(reply, QByteArray("Ombrelbeam " OMBREL_VERSION "\n"));
    panel.terminate();
    QVERIFY(panel.waitForFinished(5000));
}

void TestCommandLine::rotctldAloneMeansTheDefaultAddress_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("last on the line") << QStringList{"--rotctld"};
    // The option that follows must not be swallowed as the address of --rotctld.
    QTest::newRow("before another option") << QStringList{"--rotctld", "--port", "/dev/null"};
    QTest::newRow("after another option") << QStringList{"--port", "/dev/null", "--rotctld"};
}

void TestCommandLine::rotctldAloneMeansTheDefaultAddress()
{
    QFETCH(QStringList, arguments);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    // Hamlib's port on loopback, held here (or by whoever holds it already):
    // the program names it when it cannot listen there.
    QTcpServer holder;
    holder.listen(QHostAddress::LocalHost, 4533);
    QProcess panel;
    panel.setProcessEnvironment(environment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    // No stop signal is sent: the child has to end by itself because its default port is taken.
    QVERIFY(panel.waitForFinished(10000));
    QCOMPARE(panel.exitCode(), 2);
    QCOMPARE(panel.readAllStandardError(),
             QByteArray("ombrelbeam: --rotctld 127.0.0.1:4533: cannot listen there: the address "
                        "is in use (another rotctld, or another panel, listens there)\n"));
}

void TestCommandLine::everyInterfaceIsServedWithAWarning()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    quint16 port = 0;
    {
        QTcpServer probe; // a port free a moment ago, on every interface
        // Probed on all IPv4 addresses, because a port that is free on loopback may be in use on
        // another interface.
        QVERIFY(probe.listen(QHostAddress::AnyIPv4, 0));
        port = probe.serverPort();
    }
    QProcess panel;
    panel.setProcessEnvironment(environment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                {QStringLiteral("--rotctld"), QStringLiteral("0.0.0.0:%1").arg(port)});
    QVERIFY(panel.waitForStarted());
    QByteArray errors;
    const QByteArray warning = "ombrelbeam: --rotctld 0.0.0.0:" + QByteArray::number(port) +
                               ": listening on every interface: anyone who can reach this "
                               "machine can turn the antenna; let a firewall admit only the "
                               "machines that should\n";
    QVERIFY(waitUntil([&] {
        errors += panel.readAllStandardError();
        return errors.contains(warning) || panel.state() == QProcess::NotRunning;
    }));
    // Nothing but the warning may have been printed up to this point.
    QCOMPARE(errors, warning);
    // And it serves there, once it listens (the warning comes first).
    QTcpSocket client;
    QVERIFY(waitUntil([&] {
        if (client.state() == QAbstractSocket::UnconnectedState)
            client.connectToHost(QHostAddress::LocalHost, port);
        return client.state() == QAbstractSocket::ConnectedState;
    }));
    client.write("_\n");
    QByteArray reply;
    QVERIFY(waitUntil([&] {
        reply += client.readAll();
        return reply.endsWith('\n');
    }));
    QCOMPARE(reply, QByteArray("Ombrelbeam " OMBREL_VERSION "\n"));
    panel.terminate();
    QVERIFY(panel.waitForFinished(5000));
}

void TestCommandLine::headlessNeedsNoDisplayAndWaitsForItsPort()
{
    // No display at all, the port not there yet: the panel says so, waits,
    // and opens it once it appears; --n1mm alone names its default address.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    const QString link = m_dir->filePath(QStringLiteral("ttyLater"));
    // Another program may rightly hold this fixed port, so the test is skipped rather than failed.
    // The socket has to be closed again before the child starts, or the child could not bind the
    // port.
    QUdpSocket holder; // the default N1MM address must be free for this test
    if (!holder.bind(QHostAddress::LocalHost, 12040))
        QSKIP("127.0.0.1:12040 is taken on this machine");
    holder.close();
    QProcess panel;
    panel.setProcessEnvironment(environment({}));
    panel.start(
        qEnvironmentVariable("OMBREL_PANEL"),
        {QStringLiteral("--headless"), QStringLiteral("--open"), link, QStringLiteral("--n1mm")});
    QVERIFY(panel.waitForStarted());
    QByteArray errors;
    // The text is searched for in all output so far, so a message that came with an earlier one
    // still counts. The wait also ends when the child does; the second check then makes the result
    // false if the text never came.
    auto said = [&](const QByteArray &text) {
        return waitUntil([&] {
                   errors += panel.readAllStandardError();
                   return errors.contains(text) || panel.state() == QProcess::NotRunning;
               }) &&
               errors.contains(text);
    };
    QVERIFY2(said("ombrelbeam: waiting for " + QFile::encodeName(link) + '\n'), errors.constData());
    // The failed first attempt has to be the very first output, ahead of the waiting message.
    QVERIFY2(errors.startsWith("ombrelbeam: Cannot connect to " + QFile::encodeName(link) + " . "),
             errors.constData());

    // This makes the port appear at the path on which the child is already waiting.
    PtyPair pty(link);
    QVERIFY(pty.isValid());
    // The first bytes on the newly opened port must be the polling command, with nothing ahead of
    // it.
    QCOMPARE(pty.readAtLeast(2, 10000), QByteArray("C\r"));
    QVERIFY2(said(QFile::encodeName(link) + " is open; polling the controller\n"),
             errors.constData());
    // The default N1MM address takes a rotor message.
    pty.readAvailable();
    // UDP confirms nothing to the sender, so the proof that the message was taken is the command
    // on the serial side. Azimuth 45 must come out as "M0459" with a carriage return; polls may
    // surround it, hence the search.
    QUdpSocket logger;
    logger.writeDatagram("<N1MMRotor><goazi>45</goazi></N1MMRotor>", QHostAddress::LocalHost,
                         12040);
    QVERIFY(waitUntil([&] { return pty.readAvailable().contains("M0459\r"); }));
    ::kill(pid_t(panel.processId()), SIGTERM);
    QVERIFY(panel.waitForFinished(5000));
    // Ending normally with code 0 after SIGTERM shows that the program handles the signal. The
    // signal's default action would be reported as a crash exit.
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), 0);
}

// Gives the test an application object without a GUI, so it can use processes and sockets on a
// machine with no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
