#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace net {

// How much of the log the refusals of one sender may take. A sender's first
// refusal opens a window of windowMs: the first linesPerWindow refusals in it
// are written, the rest only counted, and the count is told in one line once
// the window has ended; the next refusal opens a new window. Senders are told
// apart by their address, so a flood that changes its port is one sender;
// beyond kMaxSenders with a window open, the others share one window. No
// clock: the times are given.
class RefusalLog {
public:
    static constexpr int kLinesPerWindow = 10;
    static constexpr qint64 kWindowMs = 60000;
    static constexpr qsizetype kMaxSenders = 256;

    explicit RefusalLog(int linesPerWindow = kLinesPerWindow, qint64 windowMs = kWindowMs);

    qint64 windowMs() const { return m_windowMs; }

    // A refusal from sender at nowMs: true when its line is to be written.
    bool take(const QString &sender, qint64 nowMs);

    struct Held {
        QString sender; // empty: the senders beyond kMaxSenders
        qint64 count = 0;

        friend bool operator==(const Held &, const Held &) = default;
    };
    // The refusals not written in the windows ended by nowMs, in the order
    // the windows opened; those windows are closed.
    QList<Held> ended(qint64 nowMs);
    // When the first window holding refusals back ends; nothing while none does.
    std::optional<qint64> nextEnd() const;

private:
    struct Window {
        qint64 openedMs = 0;
        int written = 0;
        qint64 held = 0;
    };

    int m_linesPerWindow;
    qint64 m_windowMs;
    QHash<QString, Window> m_windows;
};

} // namespace net
