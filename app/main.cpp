#include "app/FirstPaintReport.h"
#include "app/PaintReport.h"
#include "app/PasswordCommand.h"
#include "app/RotctldOption.h"
#include "app/StartupChecks.h"
#include "app/StationCommand.h"
#include "app/TerminationSignals.h"
#include "net/ListenAddress.h"
#include "net/RotctldServer.h"
#include "rotator/RotatorSession.h"
#include "settings/ConfigFolder.h"
#include "ui/AboutDialog.h"
#include "ui/CursorBlinkTimeout.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// --help, --version, --set-power-password and --set-station must work without a display.
bool needsNoWindow(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option :
             {"--help", "-h", "--help-all", "--version", "-v", "--set-power-password"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
        if (std::strcmp(argv[i], "--set-station") == 0 ||
            std::strncmp(argv[i], "--set-station=", 14) == 0)
            return true;
    }
    return false;
}

// The exit status of a start that cannot serve what --rotctld asked for.
constexpr int kRotctldStartFailed = 2;

// Listens where --rotctld says, or says on stderr why it cannot.
std::unique_ptr<RotctldServer> startRotctldServer(RotatorSession *session, const QString &value)
{
    QString error;
    const std::optional<net::ListenAddress> address = net::parseListenAddress(value, &error);
    if (!address) {
        std::fprintf(stderr, "ombrelbeam: --rotctld %s: %s\n", qPrintable(value),
                     qPrintable(error));
        return nullptr;
    }
    auto server = std::make_unique<RotctldServer>(session);
    if (!server->listen(address->host, address->port)) {
        std::fprintf(stderr, "ombrelbeam: --rotctld %s: cannot listen there: %s\n",
                     qPrintable(net::describeListenAddress(*address)),
                     qPrintable(server->listenFailureReason()));
        return nullptr;
    }
    return server;
}

} // namespace

int main(int argc, char *argv[])
{
    // A closed standard error (a pipe whose reader has gone) loses the log
    // line; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    qSetMessagePattern(QString::fromLatin1(startup::kMessagePattern));
    const bool noWindow = needsNoWindow(argc, argv);
    // The panel ends through its event loop on these signals from the start,
    // even on one that comes while it starts or while it is already ending.
    if (!noWindow)
        TerminationSignals::install();
    // Qt would abort (status 134) without a display; say so and stop instead.
    if (!noWindow) {
        if (const QString reason = startup::missingDisplayReason(argc, argv); !reason.isEmpty()) {
            std::fputs(qPrintable(startup::noDisplayMessage(reason)), stderr);
            return 1;
        }
    }
    std::unique_ptr<QCoreApplication> app;
    if (noWindow)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ombrelbeam"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Control panel for the remote antenna rotator."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Also offer the serial device at <path> (a virtual port), if it exists."),
        QStringLiteral("path"));
    const QCommandLineOption setPasswordOption(
        QStringLiteral("set-power-password"),
        QStringLiteral("Set the password that guards the remote power commands, then exit."));
    const QCommandLineOption rotctldOption(
        QStringLiteral("rotctld"),
        QStringLiteral("Let other programs (gpredict, rotctl -m 2, loggers) steer the antenna "
                       "through Hamlib's rotctld protocol on TCP. [host:]port: a port alone "
                       "listens on 127.0.0.1; --rotctld with no value means 127.0.0.1:4533; an "
                       "IPv6 address goes in brackets ([::1]:4533). Anyone who can reach the "
                       "port can turn the antenna: keep it on 127.0.0.1 unless a firewall or "
                       "an SSH tunnel guards it."),
        QStringLiteral("[host:]port"));
    parser.addOption(portOption);
    parser.addOption(rotctldOption);
    parser.addOption(setPasswordOption);
    const QCommandLineOption setStationOption(
        QStringLiteral("set-station"),
        QCoreApplication::translate("main", "Set where the antenna stands, then exit: a Maidenhead "
                                            "locator (JN58td) or coordinates (\"48.15, 11.58\" or "
                                            "\"48.15N 11.58E\")."),
        QCoreApplication::translate("main", "place"));
    parser.addOption(setStationOption);
    if (!startup::processCommandLine(parser,
                                     startup::withRotctldDefault(QCoreApplication::arguments())))
        return 1;

    QString folderError;
    const bool folderUsable = settings::ensureConfigFolder(&folderError);
    // The password command reports a refused folder itself.
    if (parser.isSet(setPasswordOption))
        return runSetPowerPassword(settings::configFolder());
    // Unquoted coordinates arrive in two pieces: 48.15N 11.58E.
    if (parser.isSet(setStationOption))
        return runSetStation(
            settings::configFolder(),
            (QStringList{parser.value(setStationOption)} + parser.positionalArguments())
                .join(QLatin1Char(' ')));
    if (!folderUsable)
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(folderError));

    startup::reportMissingPorts(parser.values(portOption));
    RotatorSession session;
    std::unique_ptr<RotctldServer> rotctld;
    if (parser.isSet(rotctldOption)) {
        rotctld = startRotctldServer(&session, parser.value(rotctldOption));
        if (!rotctld)
            return kRotctldStartFailed;
    }
    CursorBlinkTimeout cursorBlinkTimeout;
    MainWindow window(&session, parser.values(portOption));
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, app.get(),
                     [] { QCoreApplication::exit(0); });
    // One About box made at start and never shown; "About" makes its own each time.
    AboutDialog hiddenAbout(&window);
    FirstPaintReport::installIfAsked(&window);
    PaintReport::installIfAsked(&window);
    window.show();
    return app->exec();
}
