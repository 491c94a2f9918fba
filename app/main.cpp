#include "app/PasswordCommand.h"
#include "settings/ConfigFolder.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrelbeam"));
    QApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Control panel for the remote antenna rotator."));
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
    parser.process(app);

    QString folderError;
    if (!settings::ensureConfigFolder(&folderError))
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(folderError));

    if (parser.isSet(setPasswordOption))
        return runSetPowerPassword(settings::configFolder());

    return 0;
}
