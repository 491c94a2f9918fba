/*
 * Runs the simulator program and makes its two output streams available to a test: standard output
 * for the ready line, standard error for the event log. The methods that hand out events call
 * pump() first, which adds new bytes to m_log and parses the complete lines from m_parsed on.
 * m_events and m_times grow together, so one index names the same event in both.
 */
#include "support/SimProcess.h"

#include <QFile>
#include <QRegularExpression>

SimProcess::~SimProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks the child to end and gives it 5 s before killing it, so that it does not outlive
        // the test.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
}

bool SimProcess::start(const QStringList &arguments)
{
    m_process.start(qEnvironmentVariable("OMBREL_SIM"), arguments);
    if (!m_process.waitForStarted())
        return false;
    // An exit ends the wait as well, so a program that fails at once does not use up the whole
    // time. The second look at readyLine() then tells the two outcomes apart.
    return waitUntil([this] {
               m_stdout += m_process.readAllStandardOutput();
               pump();
               return readyLine().has_value() || m_process.state() == QProcess::NotRunning;
           }) &&
           readyLine().has_value();
}

QStringList SimProcess::events()
{
    pump();
    return m_events;
}

QList<qint64> SimProcess::eventTimes()
{
    pump();
    return m_times;
}

QByteArray SimProcess::rawLog()
{
    pump();
    return m_log;
}

std::optional<QRegularExpressionMatch> SimProcess::waitForEvent(const QString &pattern,
                                                                int timeoutMs)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    std::optional<QRegularExpressionMatch> found;
    waitUntil(
        [&] {
            pump();
            // Searches from the first event each time: one logged before the call counts too, and
            // of several matches the earliest is returned.
            for (const QString &event : std::as_const(m_events)) {
                const QRegularExpressionMatch match = expression.match(event);
                if (match.hasMatch()) {
                    found = match;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool SimProcess::finish(int timeoutMs)
{
    const bool done =
        m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    // Takes in what the child wrote up to its end, so the last events are not missed.
    pump();
    return done;
}

std::optional<QString> SimProcess::readyLine() const
{
    for (const QByteArray &line : m_stdout.split('\n')) {
        // The 6 skips "ready " itself: "ready /tmp/x" gives "/tmp/x".
        if (line.startsWith("ready "))
            return QFile::decodeName(line.mid(6));
    }
    return std::nullopt;
}

void SimProcess::pump()
{
    m_log += m_process.readAllStandardError();
    qsizetype end;
    // Takes whole lines only. With "abc\nde" unread, "abc" becomes an event and m_parsed stops at
    // "de", which waits for the rest of its line.
    while ((end = m_log.indexOf('\n', m_parsed)) >= 0) {
        const QString line = QString::fromUtf8(m_log.mid(m_parsed, end - m_parsed));
        m_parsed = end + 1;
        static const QRegularExpression stamped(QStringLiteral("^(\\d{13}) (.+)$"));
        const QRegularExpressionMatch match = stamped.match(line);
        // A line without a time stamp stays visible, so a test can fail on it.
        m_events.append(match.hasMatch() ? match.captured(2) : QStringLiteral("UNSTAMPED ") + line);
        // The -1 for a line without a stamp keeps both lists the same length.
        m_times.append(match.hasMatch() ? match.captured(1).toLongLong() : -1);
    }
}
