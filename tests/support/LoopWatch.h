#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

// How long the event loop went without turning: the longest gap between two
// ticks of a timer, for a test that shows nothing holds the loop up (work or
// a wait). The time the thread stood ready but waited for a core (the
// scheduler's run delay) is taken out, so a busy machine cannot make a loop
// that turns look like one that blocks.
class LoopWatch {
public:
    explicit LoopWatch(QObject *context, int intervalMs = 20)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, context, [this] {
            const qint64 delay = runDelayNs();
            const qint64 gapNs = m_sinceTick.nsecsElapsed() - (delay - m_delayAtTickNs);
            m_longestGapMs = qMax(m_longestGapMs, gapNs / 1'000'000);
            m_sinceTick.restart();
            m_delayAtTickNs = delay;
        });
        m_delayAtTickNs = runDelayNs();
        m_sinceTick.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 longestGapMs() const { return m_longestGapMs; }

private:
    // Nanoseconds this thread has waited on a run queue (0 where the system
    // does not say).
    static qint64 runDelayNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_delayAtTickNs = 0;
    qint64 m_longestGapMs = 0;
};
