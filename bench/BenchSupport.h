#pragma once

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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

// The positive whole number after name among args, or fallback when name is
// not there; anything else ends the program with a message.
inline int intOption(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    bool ok = false;
    const int value = args.at(at + 1).toInt(&ok);
    if (!ok || value <= 0) {
        std::fprintf(stderr, "%s wants a positive whole number\n", qPrintable(name));
        std::exit(2);
    }
    return value;
}

} // namespace bench
