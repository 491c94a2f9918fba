#include "app/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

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

} // namespace

FirstPaintReport *FirstPaintReport::installIfAsked(QWidget *window)
{
    if (qEnvironmentVariable("OMBREL_REPORT_FIRST_PAINT") != QLatin1String("1"))
        return nullptr;
    return new FirstPaintReport(window);
}

FirstPaintReport::FirstPaintReport(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject *watched, QEvent *event)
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
