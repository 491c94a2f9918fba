#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace bench {

// Lets the event loop run for ms milliseconds.
inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The offscreen platform's notes (size hints, runtime folder) would only
// clutter the figures; real failures still show.
inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace bench
