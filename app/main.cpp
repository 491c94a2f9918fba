#include "app/FirstPaintReport.h"
#include "app/PasswordCommand.h"
#include "app/StartupChecks.h"
#include "app/TerminationSignals.h"
#include "rotator/RotatorSession.h"
#include "settings/ConfigFolder.h"
#include "ui/AboutDialog.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// --help, --version and --set-power-password must work without a display.
bool needsNoWindow(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option :
             {"--help", "-h", "--help-all", "--version", "-v", "--set-power-password"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // A closed standard error (a pipe whose reader has gone) loses the log
    // line; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    const bool noWindow = needsNoWindow(argc, argv);
    // Qt would abort (status 134) without a display; say so and stop instead.
    if (!noWindow && !startup::hasGraphicalDisplay(argc, argv)) {
        std::fputs(startup::kNoDisplayMessage, stderr);
        return 1;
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
    parser.addOption(portOption);
    parser.addOption(setPasswordOption);
    parser.process(*app);

    QString folderError;
    const bool folderUsable = settings::ensureConfigFolder(&folderError);
    // The password command reports a refused folder itself.
    if (parser.isSet(setPasswordOption))
        return runSetPowerPassword(settings::configFolder());
    if (!folderUsable)
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(folderError));

    startup::reportMissingPorts(parser.values(portOption));
    RotatorSession session;
    MainWindow window(&session, parser.values(portOption));
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, app.get(),
                     [] { QCoreApplication::exit(0); });
    // One About box made at start and never shown; "About" makes its own each time.
    AboutDialog hiddenAbout(&window);
    FirstPaintReport::installIfAsked(&window);
    window.show();
    return app->exec();
}
