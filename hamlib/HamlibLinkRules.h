#pragma once

#include "hamlib/HamlibCapabilities.h"
#include "hamlib/HamlibFailures.h"
#include "rotator/LinkRules.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A call into Hamlib, made on the rotator's worker thread.
enum class HamlibCall { Open, Close, Position, GoTo, TurnAnticlockwise, TurnClockwise, Stop, Park };

// A call handed to the worker: the go-to's position with it.
struct HamlibCallOrder {
    HamlibCall call = HamlibCall::Position;
    HamlibPosition position;
};

// What is at a rotator's path now, as far as waiting for it goes (for a
// network rotator: there, with no identity).
struct DevicePresence {
    bool exists = true;
    QByteArray identity;
};

// The decisions of a rotator that Hamlib drives, apart from any clock, thread
// or device: what to hand the worker next, when to poll, when the rotator
// counts as not answering, when a lost one is tried again, when a go-to has
// arrived. It is told what happened and when (milliseconds of one steady
// clock) and says what is due; HamlibRotator does the calls, through its
// worker thread, and wakes it at nextWake().
//
// The panel's own rules (rotator/LinkRules) decide everything the two kinds
// share, on the same timings: a poll a period, the first a full period after
// the open, a command restarting the period but commands less than a period
// apart only once; NoReply once three polls in a row got no answer; Lost and
// Reopening, with the same back-off, and at once when a serial path comes
// back; the position live while this connection answers. What is Hamlib's
// own is added here:
//
// One call at a time. Hamlib's calls block, so the worker makes one and the
// rest wait here, bounded whatever arrives: a close, an open, a Stop, the
// newest go-to, turn or park (it replaces one still waiting; a Stop cancels
// it), and one poll; they go in that order. A poll that fails or does not
// come back (the worker stuck in Hamlib, or busy with a command that is)
// counts as unanswered, as does one that waits behind such a call, so a hung
// call shows as NoReply after three periods and the caller goes on.
//
// A call that says the device went away (Gone) closes it: Lost, then tried
// again as a lost port is. An open that fails ends there when the operator
// asked for it, or is waited for (openAsked(..., true)) as a lost port.
//
// The target of a go-to, with its elevation, stands until a poll puts the
// rotator within a degree of it on each axis, a turn, stop or park, a go-to
// that failed, or a close.
class HamlibLinkRules {
public:
    using LinkState = LinkRules::LinkState;

    // What a call's end meant, for HamlibRotator to tell its clients.
    enum class Ended {
        Stale,         // of a connection closed or replaced since: nothing
        Opened,        // the operator's open succeeded
        OpenFailed,    // the operator's open failed (say why; Lost when it is awaited)
        Reopened,      // a lost rotator is open again
        ReopenFailed,  // a reopen failed; tried again later
        Closed,        // the device was closed
        Polled,        // a poll answered with the position
        Unanswered,    // a poll failed or went unanswered
        CommandDone,   // a command was carried out
        CommandFailed, // a command failed (say why); the link stays
        Lost,          // the device went away, and is awaited
    };

    explicit HamlibLinkRules(const LinkTimings &timings = {});

    const LinkTimings &timings() const { return m_link.timings(); }

    // Opening the rotator at path is asked for, replacing any connection.
    // awaitIfFails: a failure is waited for as a lost device.
    void openAsked(qint64 nowMs, const QString &path, bool awaitIfFails);
    // Close: no more calls, polls or waiting for a lost device.
    void closeAsked();
    // A go-to (with its position), turn, stop or park. False, with nothing
    // queued, unless the rotator is open.
    bool commandAsked(qint64 nowMs, HamlibCall call, const HamlibPosition &target = {});
    void holdPolling(qint64 nowMs, bool held);

    // The call the worker is to make now; none while one is out or nothing
    // waits. Taking it hands it out.
    std::optional<HamlibCallOrder> takeNextCall();
    // The call handed out ended: how, with a poll's position, and what is at
    // the path now (read for Gone and a failed open).
    Ended callEnded(qint64 nowMs, HamlibOutcome outcome,
                    const std::optional<HamlibPosition> &position = std::nullopt,
                    const DevicePresence &presence = {});

    // The caller's timer woke the rules; reopen: the awaited device is due
    // to be tried (look at its path, then reopenDue()).
    LinkRules::Due wake(qint64 nowMs);
    // The awaited path was looked at: true when an open is now queued.
    bool reopenDue(const DevicePresence &presence);
    // What is at the awaited path changed (a serial device's folder said so).
    void pathChanged(qint64 nowMs, const QByteArray &identity);
    std::optional<qint64> nextWake() const { return m_link.nextWake(); }

    LinkState linkState() const { return m_link.linkState(); }
    bool isOpen() const { return m_link.isOpen(); }
    // An open asked for (not a reopen) is waiting or being made.
    bool isOpening() const;
    bool isPositionLive() const { return m_link.isHeadingLive(); }
    std::optional<HamlibPosition> target() const { return m_target; }
    bool isPolling() const { return m_link.isPolling(); }
    std::optional<qint64> nextPollAt() const { return m_link.nextPollAt(); }
    int missedPolls() const { return m_link.missedPolls(); }
    // The lost device being waited for; empty unless Lost or Reopening.
    QString awaitedPath() const { return m_link.awaitedPath(); }
    // The path of the last open asked for.
    QString path() const { return m_path; }

    // The call out, if any, and those waiting, in the order they will go.
    std::optional<HamlibCall> callOut() const;
    QList<HamlibCall> waitingCalls() const;

private:
    struct Out {
        HamlibCall call;
        bool byOperator = false; // an Open the operator asked for
        bool stale = false;
    };
    struct Waiting {
        bool close = false;
        std::optional<bool> open; // byOperator
        bool stop = false;
        std::optional<HamlibCallOrder> move;
        bool poll = false;
    };

    void dropCommands();
    Ended lose(qint64 nowMs, const DevicePresence &presence);

    LinkRules m_link;
    QString m_path;
    bool m_await = false;
    bool m_deviceHeld = false; // the worker holds an open handle
    std::optional<Out> m_out;
    Waiting m_waiting;
    std::optional<HamlibPosition> m_target;
};
