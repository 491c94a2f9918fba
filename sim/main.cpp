/*
 * Turns the command line into a SimOptions, opens a pseudo-terminal or a serial device, and runs a
 * Simulator on it in Qt's event loop until a signal or the end of the line stops it. The options
 * are checked in full before anything is opened, so a bad value leaves no link behind. Signal
 * watching is set up next, before the line exists: a signal that comes while the line is being
 * made waits as a byte in a socket and is read once the loop runs. Whichever way the loop ends,
 * main closes the line, logs the exit code and returns it.
 */
#include "sim/DeviceLink.h"
#include "sim/PtyLink.h"
#include "sim/SimLog.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kUsageError = 2;
// Also returned when the signal socket cannot be made, before there is a line.
constexpr int kLineError = 1;

// A raw string, so \r and \xHH appear in the help as typed, and only a closing parenthesis
// followed by a quote ends it. The ranges and exit codes told here repeat what the code below
// checks and returns, so both have to change together.
const char *const kDescription = R"(Stands in for the rotator controller at the antenna site.

Without --device it creates a pseudo-terminal (and, with --link, a symbolic
link to it, removed again at exit) for the panel to open as its serial port.
Once the line is up, standard output gets
  pty <slave path>      (pseudo-terminal only)
  ready <path>          (the link, the pseudo-terminal or the device)
and standard error gets one line per event:
  <ms since epoch> <event> <fields...>
Events: rx <command> | tx <bytes> | ignored <reason> <command> |
  turn anticlockwise|clockwise from <h> | goto <t> from <h> | stop at <h> |
  end-stop at <h> | arrived at <h> | modem on|off | noise <bytes> |
  noise-seed <n> | noise-done <n> | start ... | close | lost <reason> |
  signal <n> | exit <code>
Reasons: wrong-check-digit, heading-out-of-range, unknown-command, silent.
Bytes are escaped: \r \n \t, \xHH for blanks, "\" and other non-printables.

Commands (each ended by CR; LF is skipped): C poll, answered "+", modem
digit, heading as three digits (north is 360, never 000), CR. L / R turn
anticlockwise / clockwise until S or an end stop (0 and 360). Mhtuk turns to
heading htu (0..359) when k is the check digit. P / O switch the modem
on / off. Anything else is logged and ignored.

Faults: --split-replies sends every reply in two bursts (the first
--split-at bytes, the pause, the rest). --noise sends that many random bytes
(any value but "+", control characters included) in bursts of 1 to 8 bytes
every 50 to 250 ms, between replies, starting at once: what is sent while
nobody has the line open waits in the pseudo-terminal's buffer.
--silent-after stops answering polls after that many (other commands still
work). --close-after closes the line (and removes the link) and ends the
program with exit code 0.

Exit codes: 0 after a signal (INT, TERM, HUP) or --close-after, 1 when the
line cannot be made or is lost, 2 for a bad command line.)";

// If error is not empty, options may be only partly filled in: checking goes on after a bad value,
// but that value is not stored.
struct Parsed {
    sim::SimOptions options;
    QString error;
};

// Reads a number within low..high, both ends included, or gives nothing. Whole numbers go through
// double too, so "1e3" is 1000 for an int while "2.5" is refused, and the decimal sign is the dot
// in any locale. The bounds must be exact in a double, which the ones used here are.
template <typename Number>
std::optional<Number> numberIn(const QString &text, Number low, Number high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value >= double(low) && value <= double(high)))
        return std::nullopt;
    if constexpr (std::is_integral_v<Number>) {
        if (value != double(qint64(value)))
            return std::nullopt;
    }
    return Number(value);
}

Parsed parseOptions(QCommandLineParser &parser, const QCoreApplication &app)
{
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Make a symbolic link at <path> to the "
                                                 "pseudo-terminal (replaces a dangling link)."),
                                  QStringLiteral("path"));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("Use the serial device at <path> (9600 8N2) instead of a pseudo-terminal."),
        QStringLiteral("path"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Turning speed in degrees a second, above 0 "
                                                  "up to 3600 (default 6)."),
                                   QStringLiteral("deg_s"), QStringLiteral("6"));
    const QCommandLineOption heading(QStringLiteral("heading"),
                                     QStringLiteral("Heading at start, 0..360 (default 360)."),
                                     QStringLiteral("n"), QStringLiteral("360"));
    const QCommandLineOption modem(QStringLiteral("modem"),
                                   QStringLiteral("Modem power at start (default off)."),
                                   QStringLiteral("on|off"), QStringLiteral("off"));
    const QCommandLineOption replyDelay(
        QStringLiteral("reply-delay"),
        QStringLiteral("Answer polls this many milliseconds late, 0..60000 (default 0)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption split(
        QStringLiteral("split-replies"),
        QStringLiteral("Send each reply in two bursts with this pause, 1..60000 ms."),
        QStringLiteral("ms"));
    const QCommandLineOption splitAt(
        QStringLiteral("split-at"),
        QStringLiteral("Bytes in the first burst of a split reply, 1..5 (default 3)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption noise(
        QStringLiteral("noise"),
        QStringLiteral("Send this many random bytes in all, spread out in short bursts."),
        QStringLiteral("bytes"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Seed for the noise, to repeat a run (default: random, logged)."),
        QStringLiteral("n"));
    const QCommandLineOption silentAfter(
        QStringLiteral("silent-after"),
        QStringLiteral("Stop answering polls after this many (0: never answer)."),
        QStringLiteral("n"));
    const QCommandLineOption closeAfter(
        QStringLiteral("close-after"),
        QStringLiteral("Close the line this many milliseconds after start and exit."),
        QStringLiteral("ms"));
    parser.addOptions({link, device, speed, heading, modem, replyDelay, split, splitAt, noise, seed,
                       silentAfter, closeAfter});
    // Ends the program itself for --help, --version, an unknown option or a missing value, so the
    // code below deals only with what the values say.
    parser.process(app);

    Parsed parsed;
    sim::SimOptions &options = parsed.options;
    // Keeps the first message only; the later checks still run but cannot replace it.
    auto fail = [&parsed](const QString &message) {
        if (parsed.error.isEmpty())
            parsed.error = message;
    };
    auto bad = [&parser](const QCommandLineOption &option, const char *range) {
        // The three-argument arg() fills in all places at once, so a "%2" typed by the user stays
        // text. Given --speed 0 the result is "--speed 0: expected a number of degrees a second
        // above 0, at most 3600".
        return QStringLiteral("--%1 %2: expected %3")
            .arg(option.names().constFirst(), parser.value(option), QLatin1String(range));
    };

    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(link) && parser.isSet(device))
        fail(QStringLiteral("--link and --device exclude each other"));
    options.linkPath = parser.value(link);
    options.devicePath = parser.value(device);
    // A path given as an empty string still counts as set. Let through, it would look like an
    // absent option: main would take an empty --device for none and make a pseudo-terminal.
    if (parser.isSet(link) && options.linkPath.isEmpty())
        fail(QStringLiteral("--link needs a path"));
    if (parser.isSet(device) && options.devicePath.isEmpty())
        fail(QStringLiteral("--device needs a path"));

    // numberIn lets 0 through because its lower bound is included, so the second test refuses it.
    // Without --speed the parser hands over the default "6", which takes the same path.
    if (auto value = numberIn<double>(parser.value(speed), 0.0, 3600.0); value && *value > 0)
        options.speed = *value;
    else
        fail(bad(speed, "a number of degrees a second above 0, at most 3600"));
    if (auto value = numberIn<double>(parser.value(heading), 0.0, 360.0))
        options.heading = *value;
    else
        fail(bad(heading, "a heading from 0 to 360"));
    if (parser.value(modem) == QLatin1String("on"))
        options.modemOn = true;
    else if (parser.value(modem) != QLatin1String("off"))
        fail(bad(modem, "on or off"));
    if (auto value = numberIn<int>(parser.value(replyDelay), 0, 60000))
        options.replyDelayMs = *value;
    else
        fail(bad(replyDelay, "milliseconds from 0 to 60000"));
    // This option has no default text, so reading it unset would give an empty string and a false
    // error. The isSet tests for noise, silent-after and close-after are there for the same
    // reason.
    if (parser.isSet(split)) {
        if (auto value = numberIn<int>(parser.value(split), 1, 60000))
            options.splitPauseMs = *value;
        else
            fail(bad(split, "milliseconds from 1 to 60000"));
    }
    // A poll reply is six bytes: "+", the modem digit, three heading digits and CR. A cut after 1
    // to 5 of them leaves something for both bursts. The value is checked even when
    // --split-replies is not given.
    if (auto value = numberIn<int>(parser.value(splitAt), 1, 5))
        options.splitAt = *value;
    else
        fail(bad(splitAt, "a byte count from 1 to 5"));
    if (parser.isSet(noise)) {
        if (auto value = numberIn<qint64>(parser.value(noise), 0, 100'000'000))
            options.noiseBytes = *value;
        else
            fail(bad(noise, "a byte count from 0 to 100000000"));
    }
    if (parser.isSet(seed)) {
        if (auto value = numberIn<quint32>(parser.value(seed), 0, 4294967295u))
            options.noiseSeed = *value;
        else
            fail(bad(seed, "a whole number from 0 to 4294967295"));
    } else {
        options.noiseSeed = QRandomGenerator::global()->generate();
    }
    // 0 is a meaningful count here (never answer), so it cannot stand for "not given".
    if (parser.isSet(silentAfter)) {
        if (auto value = numberIn<int>(parser.value(silentAfter), 0, 1'000'000'000))
            options.silentAfterPolls = *value;
        else
            fail(bad(silentAfter, "a poll count of 0 or more"));
    }
    if (parser.isSet(closeAfter)) {
        if (auto value = numberIn<int>(parser.value(closeAfter), 0, 1'000'000'000))
            options.closeAfterMs = *value;
        else
            fail(bad(closeAfter, "milliseconds, 0 or more"));
    }
    return parsed;
}

// SIGINT, SIGTERM and SIGHUP end the event loop through a socket pair, so
// the link is removed by ordinary code and not inside a signal handler.
int g_signalSocket[2] = {-1, -1};

// Runs as the signal handler, where only async-signal-safe calls such as write() are allowed;
// logging and Qt wait for the other end of the socket pair. The signal number fits in one byte:
// SIGTERM travels as 15.
extern "C" void forwardSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalSocket[0], &byte, 1);
}

bool watchSignals(QCoreApplication &app)
{
    // Must succeed before the handlers are installed, since they write to this socket.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSocket) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char byte = 0;
        if (::read(g_signalSocket[1], &byte, 1) == 1)
            sim::logEvent("signal " + QByteArray::number(int(byte)));
        // One signal is enough to leave: with the notifier off, later ones are written but not
        // read, and main's clean-up runs on.
        notifier->setEnabled(false);
        app.exit(0);
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrelbeam-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    const Parsed parsed = parseOptions(parser, app);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "ombrelbeam-sim: %s (see --help)\n", qPrintable(parsed.error));
        return kUsageError;
    }
    const sim::SimOptions &options = parsed.options;

    if (!watchSignals(app)) {
        std::perror("ombrelbeam-sim: cannot watch signals");
        return kLineError;
    }

    std::unique_ptr<sim::SimLink> link;
    try {
        if (!options.devicePath.isEmpty()) {
            link = std::make_unique<sim::DeviceLink>(options.devicePath);
        } else {
            auto pty = std::make_unique<sim::PtyLink>(options.linkPath);
            std::printf("pty %s\n", qPrintable(pty->slavePath()));
            link = std::move(pty);
        }
    } catch (const std::runtime_error &error) {
        std::fprintf(stderr, "ombrelbeam-sim: %s\n", error.what());
        return kLineError;
    }
    std::printf("ready %s\n", qPrintable(link->path()));
    // Output to a pipe is buffered until flushed; without this, a program waiting for "ready"
    // could wait for as long as the loop runs.
    std::fflush(stdout);

    // Holds a reference to the link, so it is declared after it and destroyed before it.
    sim::Simulator simulator(options, *link);
    QObject::connect(&simulator, &sim::Simulator::finished, &app,
                     [&app](int exitCode) { app.exit(exitCode); });
    simulator.start();
    const int exitCode = app.exec();

    link->close();
    sim::logEvent("exit " + QByteArray::number(exitCode));
    return exitCode;
}
