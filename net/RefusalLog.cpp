/*
 * Keeps one window per sender in a hash and decides, refusal by refusal, whether a line is written
 * or only counted. take() opens windows and fills them up to the line limit; ended() closes those
 * whose time is up and hands over their counts; nextEnd() tells the caller when ended() will next
 * have something to report. They all compare the times they are given, so these must come from one
 * clock that does not run backwards.
 */
#include "net/RefusalLog.h"

#include <algorithm>

namespace net {

RefusalLog::RefusalLog(int linesPerWindow, qint64 windowMs)
    : m_linesPerWindow(linesPerWindow)
    , m_windowMs(windowMs)
{
}

bool RefusalLog::take(const QString &sender, qint64 nowMs)
{
    QString key = sender;
    if (!m_windows.contains(key) && m_windows.size() >= kMaxSenders) {
        // Quiet windows that have ended make room first.
        m_windows.removeIf([&](const auto &window) {
            return window.value().held == 0 && nowMs - window.value().openedMs >= m_windowMs;
        });
        // The shared window under the empty key is an entry too, so the hash can grow to
        // kMaxSenders + 1.
        if (m_windows.size() >= kMaxSenders)
            key = QString();
    }
    auto window = m_windows.find(key);
    // A window that has ended with nothing held back closes unseen; one that
    // holds refusals back still counts until ended() has told them.
    if (window != m_windows.end() && window->held == 0 && nowMs - window->openedMs >= m_windowMs) {
        m_windows.erase(window);
        window = m_windows.end();
    }
    if (window == m_windows.end())
        window = m_windows.insert(key, Window{nowMs, 0, 0});
    // With a limit of 10, refusals 1 to 10 return true and the 11th sets held to 1.
    if (window->written < m_linesPerWindow) {
        ++window->written;
        return true;
    }
    ++window->held;
    return false;
}

QList<RefusalLog::Held> RefusalLog::ended(qint64 nowMs)
{
    QList<std::pair<qint64, Held>> told;
    for (auto window = m_windows.begin(); window != m_windows.end();) {
        if (nowMs - window->openedMs < m_windowMs) {
            ++window;
            continue;
        }
        if (window->held > 0)
            told.append({window->openedMs, Held{window.key(), window->held}});
        window = m_windows.erase(window);
    }
    // The hash has no useful order, hence the sort; the sender settles equal opening times.
    std::sort(told.begin(), told.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.sender < b.second.sender;
    });
    QList<Held> held;
    for (const auto &[openedMs, entry] : told)
        held.append(entry);
    return held;
}

std::optional<qint64> RefusalLog::nextEnd() const
{
    std::optional<qint64> next;
    for (const Window &window : m_windows) {
        if (window.held > 0 && (!next || window.openedMs + m_windowMs < *next))
            next = window.openedMs + m_windowMs;
    }
    return next;
}

} // namespace net
