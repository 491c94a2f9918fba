#include "app/PasswordCommand.h"
#include "app/TForm1.h"
#include "rotator/TZylSerialPort.h"
#include "settings/ConfigFolder.h"
#include "widgets/TForm3.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>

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

// Milliseconds since this process started, from the kernel's start time
// (clock ticks after boot, so about 10 ms fine).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Field 22; counted after the command name, which may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startMs = fields.at(19).toDouble() * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startMs;
}

// OMBREL_REPORT_FIRST_PAINT=1 prints, once, how long after process start the
// main window's first frame was painted (the start-up benchmark reads it).
class FirstPaintReport : public QObject {
public:
    explicit FirstPaintReport(QWidget *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The frame is complete once this paint pass has returned.
            QTimer::singleShot(0, this, [] {
                std::fprintf(stderr, "ombrelbeam: first paint %.1f ms after process start\n",
                             msSinceProcessStart());
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (needsNoWindow(argc, argv))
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
    if (!settings::ensureConfigFolder(&folderError))
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(folderError));

    if (parser.isSet(setPasswordOption))
        return runSetPowerPassword(settings::configFolder());

    TZylSerialPort::setVirtualPorts(parser.values(portOption));

    TForm1 form;
    // One About box made at start and never shown; "About" makes its own each time.
    TForm3 hiddenAbout(&form);
    std::unique_ptr<FirstPaintReport> firstPaint;
    if (qEnvironmentVariable("OMBREL_REPORT_FIRST_PAINT") == QLatin1String("1"))
        firstPaint = std::make_unique<FirstPaintReport>(&form);
    form.show();
    return app->exec();
}
