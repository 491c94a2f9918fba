#pragma once

#include "angle/Steering.h"
#include "angle/Travel.h"
#include "rotator/RotatorProtocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// How long the link waits for things. The defaults are the controller's;
// tests pass shorter ones so they need not wait for the real clock.
struct LinkTimings {
    // A poll every period while a port is open.
    int pollIntervalMs = 2000;
    // From the device path coming back to opening it: udev sets the node's
    // owner and mode a moment after it appears.
    int reopenSettleMs = 500;
    // A reopen that failed while the path exists is tried again after this,
    // doubling up to the longest.
    int reopenRetryMs = 2000;
    int reopenRetryLongestMs = 16000;
    // A command the line has not taken within its time limit (this much per
    // byte, plus the constant) stalls the line.
    int writeMsPerByte = 100;
    int writeMsConstant = 1000;

    int writeLimitMs(qsizetype bytes) const
    {
        return writeMsPerByte * int(bytes) + writeMsConstant;
    }
};

// The link's decisions, apart from any clock and any port: when to poll, when
// the controller counts as not answering, when the line is stalled, when a
// lost port is tried again, and when a go-to has arrived. It is told what
// happened and when (milliseconds of one steady clock) and says what is due;
// the caller does the I/O and wakes it at nextWake(). RotatorSession wires it
// to a timer and the SerialLink.
//
// Polls: one a period while polling, the first a full period after the open.
// A command restarts the period, so the next poll comes a full period after
// it, but commands less than a period apart restart it only once (a tracker
// sending a position every second must not put the polls off for ever). Two
// polls are never closer than a period: the next is due a full period after
// the one just written (after the line took it, when it had to wait), however
// late the caller woke for it.
//
// The link's state: NoReply once three polls in a row got no decoded reply,
// until the next reply; Stalled while a command has waited longer than its
// time limit for the line, until the line takes a command; Lost when the line
// went away by itself, Reopening once its path is back and about to be opened
// (after a moment for udev, and again after a pause that doubles up to the
// longest while the path is there but will not open; a path that changed is
// tried at once, whatever the pause).
//
// The heading is live while a reply of this connection gave it and the
// controller answers. Each heading puts the antenna somewhere on the travel
// (angle::Travel: 360 is either end of it). A go-to's target stands until a
// reply puts the antenna where it goes (Travel::arrived(), along the travel),
// a turn or stop, "Close port", or another port.
//
// What a go-to changes is not decided here: travelFacts() says what is known
// (where the antenna is, the go-to on its way, whether it stands: a stop
// given, or a go-to arrived, and no turn or go-to since, with a live
// heading), and the travel rules decide.
class LinkRules {
    Q_GADGET

public:
    // Polls in a row that went unanswered before the link counts as NoReply.
    static constexpr int kMissedPollsForNoReply = 3;

    enum class LinkState {
        Closed,    // no port, or closed by the operator
        Connected, // open, polling, the controller answers
        NoReply,   // open and polling, but the last polls went unanswered
        Lost,      // the line went away by itself; waiting for its device to come back
        Reopening, // its device is back; opening it again
        Stalled,   // open, but a write has waited longer than its time limit for the line
    };
    Q_ENUM(LinkState)

    // What a wake-up asks the caller to do now.
    struct Due {
        bool poll = false;   // write a poll, then say pollWritten()
        bool reopen = false; // try the awaited path: reopenDue(), then open it
    };

    explicit LinkRules(const LinkTimings &timings = {});

    const LinkTimings &timings() const { return m_timings; }

    // How the antenna travels (the end stop): where a heading puts it, and
    // when a go-to is reached.
    void setTravel(const angle::Travel &travel);

    // The port at path opened: by the operator (a port selected), or by a
    // reopen of the lost port.
    void opened(qint64 nowMs, const QString &path, bool byOperator);
    // The link ended its connection (closed, or another port is being opened).
    void linkClosed();
    // "Close port": no more polls, no wait for a lost port, no target.
    void closedByOperator();
    // The line went away by itself, or the port could not be opened and is
    // to be waited for. identity: what is at path now (empty: nothing);
    // exists: the device is there (a line that dropped, not a device that went).
    void lost(qint64 nowMs, const QString &path, const QByteArray &identity, bool exists);
    // What is at the awaited path changed; identity says what is there now.
    void pathChanged(qint64 nowMs, const QByteArray &identity);
    // A reopen is due (Due::reopen) and the path was looked at. True: open it
    // now (then opened() or reopenFailed()); false: it is gone again, wait
    // for it.
    bool reopenDue(bool exists, const QByteArray &identity);
    void reopenFailed(qint64 nowMs);

    // An antenna or power command, taken by the link or refused (no port);
    // goTo: the go-to's heading.
    void commandGiven(qint64 nowMs, rotator::Command command, bool taken,
                      std::optional<angle::GoToHeading> goTo = std::nullopt);
    // Go-tos or turns the line had not taken when it ended were dropped: the
    // controller carries on with whatever it got last, which may be a turn.
    void motionDropped();
    // What is known of the antenna for the next go-to (see above).
    angle::AntennaFacts travelFacts() const;
    // Held: no polls (while the password is typed). Released: polls again.
    void holdPolling(qint64 nowMs, bool held);
    // The poll a wake-up asked for was taken by the link (or refused).
    void pollWritten(bool taken);
    // The link began to write a poll (it may have waited for the line): the
    // next is due a full period after it at the earliest.
    void pollStarted(qint64 nowMs);
    // A whole reply was decoded, with a heading (1..360) or none. A reply
    // read after the line closed still says where the antenna is, but
    // nothing of the link (onOpenLine false).
    void replyTaken(std::optional<int> heading, bool onOpenLine = true);
    // A command of bytes bytes began to wait for the line.
    void writeStarted(qint64 nowMs, qsizetype bytes);
    // The line took a whole command; nextBytes of the next now wait (0: none).
    void written(qint64 nowMs, qsizetype nextBytes);

    // The caller's timer woke the rules at nowMs.
    Due wake(qint64 nowMs);
    // When the rules want to be woken next (on the same clock); none while
    // nothing is due.
    std::optional<qint64> nextWake() const;

    LinkState linkState() const;
    bool isOpen() const { return m_phase == Phase::Open; }
    bool isHeadingLive() const;
    std::optional<angle::GoToHeading> target() const { return m_target; }
    // Where the last heading put the antenna on the travel; none before one
    // (and after another port was selected).
    std::optional<angle::TravelPosition> position() const { return m_position; }
    bool isPolling() const { return m_polling; }
    // When the next poll is due; none while not polling.
    std::optional<qint64> nextPollAt() const;
    int missedPolls() const { return m_missedPolls; }
    // The lost port being waited for; empty unless Lost or Reopening.
    QString awaitedPath() const { return m_awaitedPath; }

private:
    enum class Phase { Closed, Open, Lost, Reopening };

    void startPolling(qint64 nowMs);
    void retryLater(qint64 nowMs);

    LinkTimings m_timings;
    angle::Travel m_travel;
    Phase m_phase = Phase::Closed;

    bool m_polling = false;
    bool m_held = false;
    qint64 m_nextPollAt = 0;
    std::optional<qint64> m_lastCommandAt;
    bool m_awaitingReply = false;
    int m_missedPolls = 0;
    bool m_headingSeen = false;   // a reply of this connection gave a heading
    std::optional<int> m_heading; // the last reply's heading, 1..360
    std::optional<angle::TravelPosition> m_position;
    std::optional<angle::GoToHeading> m_target;
    // The antenna stands still, as far as we know: a stop was given or a
    // go-to arrived, with no turn or go-to since.
    bool m_standing = false;

    std::optional<qint64> m_writeDueBy; // the command being written, its time limit
    bool m_stalled = false;

    QString m_awaitedPath;
    QByteArray m_triedIdentity; // what was at the path when its attempt was set
    std::optional<qint64> m_reopenAt;
    int m_reopenRetryMs;
};
