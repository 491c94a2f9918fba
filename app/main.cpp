#include "app/AntennaCommand.h"
#include "app/FirstPaintReport.h"
#include "app/HeadlessPanel.h"
#include "app/OpenAtStart.h"
#include "app/PaintReport.h"
#include "app/PanelRotator.h"
#include "app/PasswordCommand.h"
#include "app/PeerOptions.h"
#include "app/StartupChecks.h"
#include "app/StationCommand.h"
#include "app/TerminationSignals.h"
#include "app/Translations.h"
#include "hamlib/HamlibCatalog.h"
#include "hamlib/HamlibOptions.h"
#include "net/ListenAddress.h"
#include "net/N1mmReceiver.h"
#include "net/RotctldServer.h"
#include "rotator/Rotator.h"
#include "settings/SettingsFolder.h"
#include "ui/CursorBlinkTimeout.h"
#include "ui/MainWindow.h"
#include "ui/RotatorSetup.h"
#include "wording/SettingsWording.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// --help, --version, --set-power-password, --set-station, --set-antenna,
// --hamlib-list and --headless must work without a display.
bool needsNoWindow(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"--help", "-h", "--help-all", "--version", "-v",
                                   "--set-power-password", "--hamlib-list", "--headless"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
        if (std::strcmp(argv[i], "--set-station") == 0 ||
            std::strncmp(argv[i], "--set-station=", 14) == 0)
            return true;
        if (std::strcmp(argv[i], "--set-antenna") == 0 ||
            std::strncmp(argv[i], "--set-antenna=", 14) == 0)
            return true;
    }
    return false;
}

bool hasOption(int argc, char *argv[], const char *option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

// Exit statuses besides 0 and 1 (no display; a one-shot command that could
// not store what it was given). A service manager restarts the panel after
// kCannotListen (an address not there yet, a port another program holds),
// and never after kUsageError: a mistyped command line stays mistyped.
constexpr int kCannotListen = 2;
constexpr int kUsageError = 64; // EX_USAGE of sysexits.h

class Words {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

void sayAbout(const char *option, const QString &value, const QString &what)
{
    std::fprintf(stderr, "ombrelbeam: --%s %s: %s\n", option, qPrintable(value), qPrintable(what));
}

// The address --rotctld or --n1mm names, or nothing after saying on stderr why not.
std::optional<net::ListenAddress> addressOf(const char *option, const QString &value)
{
    net::ListenAddressError error;
    const std::optional<net::ListenAddress> address = net::parseListenAddress(value, &error);
    if (!address)
        sayAbout(option, value, startup::describeAddressError(error, QLatin1String(option)));
    else if (net::listensOnEveryInterface(*address))
        sayAbout(option, net::describeListenAddress(*address), startup::everyInterfaceWarning());
    return address;
}

QAbstractSocket::SocketError listenError(const RotctldServer &server)
{
    return server.serverError();
}

QAbstractSocket::SocketError listenError(const N1mmReceiver &receiver)
{
    return receiver.error();
}

// Listens where the option says, or says on stderr why it cannot and sets
// *failure to the exit status: a value that is no address is a usage error.
template <typename Server>
std::unique_ptr<Server> startServing(const char *option, Rotator *session, const QString &value,
                                     int *failure)
{
    const std::optional<net::ListenAddress> address = addressOf(option, value);
    if (!address) {
        *failure = kUsageError;
        return nullptr;
    }
    auto server = std::make_unique<Server>(session);
    if (!server->listen(address->host, address->port)) {
        sayAbout(option, net::describeListenAddress(*address),
                 Words::tr("cannot listen there: %1")
                     .arg(startup::describeListenFailure(
                         listenError(*server), server->errorString(), QLatin1String(option))));
        *failure = kCannotListen;
        return nullptr;
    }
    return server;
}

} // namespace

int main(int argc, char *argv[])
{
    // The launcher blocked the termination signals before anything else ran
    // (Launcher.cpp); one that came since waits. The panel, with a window or
    // without, takes them over first thing and ends through its event loop on
    // every one of them, even on one that came while it started or comes while
    // it is already ending. What only sets or prints something and exits
    // keeps the action it was started with (the default): interrupted, it has
    // done nothing.
    const bool noWindow = needsNoWindow(argc, argv);
    if (!noWindow || hasOption(argc, argv, "--headless"))
        TerminationSignals::takeOver();
    else
        TerminationSignals::leaveAsStarted();
    // A closed standard error (a pipe whose reader has gone) loses the log
    // line; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    qSetMessagePattern(QString::fromLatin1(startup::kMessagePattern));
    // Qt would abort (status 134) without a display; say so and stop instead.
    if (!noWindow && !startup::missingDisplayReason(argc, argv).isEmpty()) {
        // Said in the operator's language: an application object for the
        // translations alone, as the window's cannot be made.
        QCoreApplication words(argc, argv);
        startup::installTranslations(words);
        std::fputs(qPrintable(startup::noDisplayMessage(startup::missingDisplayReason(argc, argv))),
                   stderr);
        return 1;
    }
    std::unique_ptr<QCoreApplication> app;
    if (noWindow)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ombrelbeam"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));
    // Its messages name the program as the operator can start it again: the
    // `ombrelbeam` the launcher was started as (argv[0] is passed on to the
    // panel in libexec), by its path when it was given one, else by the name
    // the shell found.
    const QString startedAs = QFile::decodeName(argv[0]);
    wording::setPanelProgram(
        startedAs.contains(QLatin1Char('/')) ? QFileInfo(startedAs).absoluteFilePath() : QString());
    // Before any text is made: the command line's help is translated too.
    startup::installTranslations(*app);

    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr("Control panel for the remote antenna rotator."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        Words::tr("Also offer the serial device at <path> (a virtual port) while it exists."),
        Words::tr("path"));
    const QCommandLineOption openOption(
        QStringLiteral("open"),
        Words::tr(
            "Open the serial port at <path> at start, as \"Select port\" would (it is offered "
            "in the list as with --port). With --headless, a port that cannot be opened yet is "
            "waited for, as a lost one is."),
        Words::tr("path"));
    const QCommandLineOption headlessOption(
        QStringLiteral("headless"),
        Words::tr("Run without a window and without a display, on a machine beside the controller: "
                  "the serial port of --open, steered through --rotctld or --n1mm (one at least). "
                  "Logs to standard error; SIGTERM ends it cleanly."));
    const QCommandLineOption setPasswordOption(
        QStringLiteral("set-power-password"),
        Words::tr("Set the password that guards the remote power commands, then exit."));
    const QCommandLineOption rotctldOption(
        QStringLiteral("rotctld"),
        Words::tr(
            "Let other programs (gpredict, rotctl -m 2, loggers) steer the antenna through "
            "Hamlib's rotctld protocol on TCP. [host:]port: a port alone listens on 127.0.0.1; "
            "--rotctld with no value means 127.0.0.1:4533; the host is an IPv4 address "
            "(0.0.0.0: every interface) or an IPv6 address in brackets ([::1]:4533; [::]: every "
            "interface). Anyone who can reach the port can turn the antenna: keep it on "
            "127.0.0.1 unless a firewall or an SSH tunnel guards it."),
        Words::tr("[host:]port"));
    const QCommandLineOption n1mmOption(
        QStringLiteral("n1mm"),
        Words::tr(
            "Take the rotor messages of N1MM Logger+ and compatible contest loggers by UDP (go "
            "to a heading, stop). [host:]port as for --rotctld; --n1mm with no value means "
            "127.0.0.1:12040. Anyone who can reach the port can turn the antenna: keep it on "
            "127.0.0.1 unless a firewall guards it."),
        Words::tr("[host:]port"));
    const QCommandLineOption n1mmRotorOption(
        QStringLiteral("n1mm-rotor"),
        Words::tr(
            "Take only the N1MM rotor messages for the rotor called <name> (letter case aside)."),
        Words::tr("name"));
    parser.addOption(portOption);
    parser.addOption(openOption);
    parser.addOption(rotctldOption);
    parser.addOption(n1mmOption);
    parser.addOption(n1mmRotorOption);
    parser.addOption(headlessOption);
    parser.addOption(setPasswordOption);
    const QCommandLineOption setStationOption(
        QStringLiteral("set-station"),
        Words::tr("Set where the antenna stands, then exit: a Maidenhead "
                  "locator (JN58td) or coordinates (\"48.15, 11.58\" or "
                  "\"48.15N 11.58E\")."),
        Words::tr("place"));
    parser.addOption(setStationOption);
    const QCommandLineOption setAntennaOption(
        QStringLiteral("set-antenna"),
        Words::tr("Set one of the antenna's settings, then exit; more pairs may follow: offset "
                  "(-180..180 degrees), park (a bearing, or none), threshold (0..20 degrees), "
                  "allowance (0..90 degrees), stop (north or none), beamwidth (1..180 degrees)."),
        Words::tr("key=value"));
    parser.addOption(setAntennaOption);
    for (const QCommandLineOption &option : hamlib::commandLineOptions())
        parser.addOption(option);
    const QStringList arguments =
        startup::withPeerOptionDefaults(withStationWordsJoined(QCoreApplication::arguments()));
    if (!startup::processCommandLine(parser, arguments)) {
        if (placeNeedsQuotes(arguments, parser.unknownOptionNames()))
            std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(quoteStationAdvice()));
        return kUsageError;
    }

    if (parser.isSet(QLatin1String(hamlib::kListOption))) {
        std::fputs(qPrintable(hamlib::modelListing(HamlibCatalog::installed())), stdout);
        return 0;
    }

    const std::optional<SettingsProblem> folderProblem = SettingsFolder::ensure();
    // The password command reports a refused folder itself.
    if (parser.isSet(setPasswordOption))
        return runSetPowerPassword(SettingsFolder::location());
    // Pairs after the first need no option of their own.
    if (parser.isSet(setAntennaOption) && !parser.isSet(setStationOption))
        return runSetAntenna(SettingsFolder::location(),
                             parser.values(setAntennaOption) + parser.positionalArguments());
    if (parser.isSet(setAntennaOption)) {
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(Words::tr("--set-antenna and --set-station: one at a time")));
        return kBadAntennaValue;
    }
    // Unquoted coordinates arrive in two pieces: 48.15N 11.58E.
    if (parser.isSet(setStationOption))
        return runSetStation(
            SettingsFolder::location(),
            (QStringList{parser.value(setStationOption)} + parser.positionalArguments())
                .join(QLatin1Char(' ')));
    if (folderProblem)
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(wording::describe(*folderProblem)));

    // A Hamlib rotator chosen for this run, checked against the models
    // installed before anything is opened.
    const HamlibOptionValues hamlibValues = hamlib::valuesFrom(parser);
    std::optional<HamlibConfig> hamlibConfig;
    if (hamlibValues.model || hamlibValues.device || hamlibValues.speed ||
        !hamlibValues.settings.isEmpty()) {
        const HamlibOptions hamlibOptions =
            hamlib::parseOptions(hamlibValues, HamlibCatalog::installed());
        if (hamlibOptions.error) {
            std::fprintf(stderr, "ombrelbeam: %s\n",
                         qPrintable(hamlib::describe(*hamlibOptions.error)));
            return kUsageError;
        }
        hamlibConfig = hamlibOptions.config;
    }
    if (hamlibConfig && parser.isSet(openOption)) {
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(Words::tr("--open names this controller's serial port; a Hamlib "
                                          "rotator's is --hamlib-device")));
        return kUsageError;
    }

    const bool headless = parser.isSet(headlessOption);
    // Without a window: the command line's rotator, else this controller on
    // the port of --open, else the Hamlib rotator stored by "Rotator...".
    std::optional<RotatorChoice> headlessChoice;
    if (headless) {
        if (hamlibConfig)
            headlessChoice = RotatorChoice::hamlibRotator(*hamlibConfig);
        else if (parser.isSet(openOption))
            headlessChoice = RotatorChoice::controller();
        else if (const RotatorSetup stored; stored.current().isHamlib())
            headlessChoice = stored.current();
    }
    if (headless &&
        (!headlessChoice || (!parser.isSet(rotctldOption) && !parser.isSet(n1mmOption)))) {
        std::fprintf(
            stderr, "ombrelbeam: %s\n",
            qPrintable(Words::tr("--headless needs --open PATH (the controller's serial port) "
                                 "and --rotctld or --n1mm (what steers it)")));
        return kUsageError;
    }

    if (parser.isSet(n1mmRotorOption) && !parser.isSet(n1mmOption))
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(Words::tr("--n1mm-rotor has no effect without --n1mm")));
    startup::reportMissingPorts(parser.values(portOption));
    // The window's choice: the command line's, else Vora.rotator's, else
    // this controller.
    std::unique_ptr<RotatorSetup> setup;
    if (!headless)
        setup = std::make_unique<RotatorSetup>(hamlibConfig);
    PanelRotator panelRotator(headless ? *headlessChoice : setup->current());
    Rotator *session = panelRotator.rotator();
    int failure = 0;
    std::unique_ptr<RotctldServer> rotctld;
    if (parser.isSet(rotctldOption)) {
        rotctld =
            startServing<RotctldServer>("rotctld", session, parser.value(rotctldOption), &failure);
        if (!rotctld)
            return failure;
    }
    std::unique_ptr<N1mmReceiver> n1mm;
    if (parser.isSet(n1mmOption)) {
        n1mm = startServing<N1mmReceiver>("n1mm", session, parser.value(n1mmOption), &failure);
        if (!n1mm)
            return failure;
        n1mm->setRotorName(parser.value(n1mmRotorOption));
    }
    if (headless)
        return runHeadless(*app, *session, parser.value(openOption));

    QStringList ports = parser.values(portOption);
    if (parser.isSet(openOption) && !ports.contains(parser.value(openOption)))
        ports.append(parser.value(openOption));
    CursorBlinkTimeout cursorBlinkTimeout;
    MainWindow window(session, ports);
    window.setRotatorSetup(setup.get());
    // Another rotator chosen: the window and the servers follow it at once.
    QObject::connect(
        setup.get(), &RotatorSetup::changed, &panelRotator,
        [&panelRotator](const RotatorChoice &choice) { panelRotator.switchTo(choice); });
    QObject::connect(&panelRotator, &PanelRotator::switched, &window,
                     [&window, &rotctld, &n1mm](Rotator *rotator) {
                         window.setRotator(rotator);
                         if (rotctld)
                             rotctld->setRotator(rotator);
                         if (n1mm)
                             n1mm->setRotator(rotator);
                     });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, app.get(),
                     [] { QCoreApplication::exit(0); });
    FirstPaintReport::installIfAsked(&window);
    PaintReport::installIfAsked(&window);
    window.show();
    if (parser.isSet(openOption) && session->capabilities().takesPortFromList)
        openAtStart(&window, session, parser.value(openOption));
    else if (parser.isSet(openOption))
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(Words::tr("--open has no effect: the rotator chosen with "
                                          "\"Rotator...\" is one that Hamlib drives")));
    panelRotator.openIfItKnowsItsDevice();
    return app->exec();
}
