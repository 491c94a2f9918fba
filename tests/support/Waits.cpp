/*
 * Runs the Qt event loop in turns until a condition holds or a deadline passes; a 1 ms timer ends
 * each turn even when no other event comes.
 */
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // As QTest::qWait: objects deleted later go while the test waits.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        // Comes after the condition, so one that turns true in the last turn still counts.
        if (deadline.hasExpired())
            return false;
    }
}
