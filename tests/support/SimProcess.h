#pragma once

#include "support/Waits.h"

#include <QProcess>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <optional>

// The controller simulator ($OMBREL_SIM) as a child process, with its event log.
class SimProcess {
public:
    ~SimProcess();

    // Starts it and waits for its "ready" line; readyPath() is the path then.
    bool start(const QStringList &arguments);

    QString readyPath() const { return readyLine().value_or(QString()); }
    QByteArray standardOutput() const { return m_stdout; }
    QProcess &process() { return m_process; }

    // Every event line so far, without its time stamp, and the stamps (ms).
    QStringList events();
    QList<qint64> eventTimes();
    QByteArray rawLog();

    // The first event that matches pattern (anchored at both ends).
    std::optional<QRegularExpressionMatch> waitForEvent(const QString &pattern,
                                                        int timeoutMs = kSimWaitMs);
    bool hasEvent(const QString &pattern) { return waitForEvent(pattern, 0).has_value(); }

    bool finish(int timeoutMs = kSimWaitMs);

private:
    std::optional<QString> readyLine() const;
    void pump();

    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_log;
    qsizetype m_parsed = 0;
    QStringList m_events;
    QList<qint64> m_times;
};
