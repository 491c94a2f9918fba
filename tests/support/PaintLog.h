#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>

#include <algorithm>
#include <utility>

// The paints a panel program reports on standard error when started with
// OMBREL_REPORT_PAINTS=1: a first line "ombrelbeam: reporting paints", then
// "ombrelbeam: paint WIDGET" for each paint, kept with the time it was read
// (milliseconds on the log's own clock, which starts with follow()).
class PaintLog : public QObject {
public:
    // Reads the program's standard error from now on.
    void follow(QProcess &program)
    {
        m_program = &program;
        m_pending.clear();
        m_clock.start();
        connect(&program, &QProcess::readyReadStandardError, this, &PaintLog::read);
    }

    qint64 now() const { return m_clock.elapsed(); }
    // The program said it reports its paints.
    bool isReporting()
    {
        read();
        return m_reporting;
    }
    // Paints since ms, of the widget with that object name (or class), or of any.
    qsizetype paintsSince(qint64 ms, const QByteArray &widget = {})
    {
        read();
        return std::count_if(m_paints.cbegin(), m_paints.cend(), [&](const auto &paint) {
            return paint.first >= ms && (widget.isEmpty() || paint.second == widget);
        });
    }
    // When the last paint was read; 0 before any.
    qint64 lastPaintAt()
    {
        read();
        return m_paints.isEmpty() ? 0 : m_paints.constLast().first;
    }

private:
    void read()
    {
        if (!m_program)
            return;
        m_pending += m_program->readAllStandardError();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line == "ombrelbeam: reporting paints")
                m_reporting = true;
            else if (line.startsWith("ombrelbeam: paint "))
                m_paints.append({m_clock.elapsed(), line.mid(18)});
        }
    }

    QProcess *m_program = nullptr;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    QList<std::pair<qint64, QByteArray>> m_paints;
    bool m_reporting = false;
};
