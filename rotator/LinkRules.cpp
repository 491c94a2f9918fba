#include "rotator/LinkRules.h"

LinkRules::LinkRules(const LinkTimings &timings)
    : m_timings(timings)
    , m_reopenRetryMs(timings.reopenRetryMs)
{
}

void LinkRules::setTravel(const angle::Travel &travel)
{
    m_travel = travel;
    // The same heading may stand for another place with another end stop.
    if (m_heading)
        m_position = m_travel.positionOf(*m_heading, m_position);
}

void LinkRules::opened(qint64 nowMs, const QString &path, bool byOperator)
{
    if (byOperator) {
        // A target belongs to the controller it was sent to: another port
        // selected while the lost one was awaited leaves it behind.
        if (path != m_awaitedPath) {
            m_target.reset();
            m_standing = false;
            // Nor is the last controller's heading this one's.
            m_heading.reset();
            m_position.reset();
        }
        m_held = false;
        m_lastCommandAt.reset();
        if (!m_polling)
            startPolling(nowMs);
    } else if (!m_held && !m_polling) {
        startPolling(nowMs);
    }
    m_phase = Phase::Open;
    // Whatever was seen or awaited before belongs to the last connection.
    m_awaitingReply = false;
    m_missedPolls = 0;
    m_headingSeen = false;
    m_writeDueBy.reset();
    m_stalled = false;
    m_awaitedPath.clear();
    m_triedIdentity.clear();
    m_reopenAt.reset();
    m_reopenRetryMs = m_timings.reopenRetryMs;
}

void LinkRules::linkClosed()
{
    m_phase = Phase::Closed;
    m_writeDueBy.reset();
    m_stalled = false;
}

void LinkRules::closedByOperator()
{
    linkClosed();
    m_polling = false;
    m_awaitedPath.clear();
    m_reopenAt.reset();
    m_target.reset();
}

void LinkRules::lost(qint64 nowMs, const QString &path, const QByteArray &identity, bool exists)
{
    // The poll period goes on, its ticks sending nothing; the target stays,
    // as the controller carries on turning to it.
    m_phase = Phase::Lost;
    m_writeDueBy.reset();
    m_stalled = false;
    m_awaitedPath = path;
    m_triedIdentity = identity;
    // A path still there (a line that dropped, not a device that went) gets
    // no change of its own to wake the wait: try it again after a pause.
    if (exists)
        retryLater(nowMs);
}

void LinkRules::pathChanged(qint64 nowMs, const QByteArray &identity)
{
    if (m_phase != Phase::Lost && m_phase != Phase::Reopening)
        return;
    // A busy folder does not hurry a retry of the same thing; a path that
    // changed is tried at once (after udev's moment), whatever the pause.
    if (m_reopenAt && identity == m_triedIdentity)
        return;
    m_triedIdentity = identity;
    m_reopenRetryMs = m_timings.reopenRetryMs;
    m_phase = Phase::Reopening;
    m_reopenAt = nowMs + m_timings.reopenSettleMs;
}

bool LinkRules::reopenDue(bool exists, const QByteArray &identity)
{
    if (!exists) {
        // Gone again: wait for the path to say it is back.
        m_reopenRetryMs = m_timings.reopenRetryMs;
        m_phase = Phase::Lost;
        return false;
    }
    m_phase = Phase::Reopening;
    m_triedIdentity = identity;
    return true;
}

void LinkRules::reopenFailed(qint64 nowMs)
{
    m_phase = Phase::Lost;
    retryLater(nowMs);
}

void LinkRules::commandGiven(qint64 nowMs, rotator::Command command, bool taken,
                             std::optional<angle::GoToHeading> goTo)
{
    // Commands closer together than a poll period (a tracker sending a new
    // position every second) restart the period only once: were each of them
    // to restart it, no poll would go out and the heading would stand still.
    const bool restart =
        !m_polling || !m_lastCommandAt || nowMs - *m_lastCommandAt >= m_timings.pollIntervalMs;
    if (!taken) {
        // Polling stays stopped until the next command or port selection.
        if (restart)
            m_polling = false;
        return;
    }
    m_lastCommandAt = nowMs;
    m_held = false;
    if (restart)
        startPolling(nowMs);
    switch (command) {
    case rotator::Command::GoTo:
        m_target = goTo;
        m_standing = false;
        break;
    case rotator::Command::Anticlockwise:
    case rotator::Command::Clockwise:
        m_target.reset();
        m_standing = false;
        break;
    case rotator::Command::Stop:
        m_target.reset();
        m_standing = true;
        break;
    case rotator::Command::Poll:
    case rotator::Command::PowerOn:
    case rotator::Command::PowerOff:
        break;
    }
}

void LinkRules::motionDropped()
{
    // The target was never sent, and what the controller does now is
    // whatever it was told before: perhaps a turn.
    m_target.reset();
    m_standing = false;
}

angle::AntennaFacts LinkRules::travelFacts() const
{
    // A position of an earlier connection of this port still says where
    // the travel is measured from; only a live one can be stood at.
    return {m_position, m_target, m_standing && isHeadingLive() && m_position.has_value()};
}

void LinkRules::holdPolling(qint64 nowMs, bool held)
{
    m_held = held;
    if (held)
        m_polling = false;
    else if (!m_polling)
        startPolling(nowMs);
}

void LinkRules::pollWritten(bool taken)
{
    // The link keeps one poll at most: on a line that does not drain, the
    // one still waiting is the poll awaited, and its period counts as missed.
    if (taken)
        m_awaitingReply = true;
}

void LinkRules::pollStarted(qint64 nowMs)
{
    if (m_polling)
        m_nextPollAt = qMax(m_nextPollAt, nowMs + m_timings.pollIntervalMs);
}

void LinkRules::replyTaken(std::optional<int> heading, bool onOpenLine)
{
    if (onOpenLine) {
        m_awaitingReply = false;
        m_missedPolls = 0;
        if (heading && m_phase == Phase::Open)
            m_headingSeen = true;
    }
    if (!heading)
        return;
    m_heading = heading;
    m_position = m_travel.positionOf(*heading, m_position);
    if (m_position && m_target && m_travel.arrived(*m_position, *m_target)) {
        m_target.reset();
        m_standing = true;
    }
}

void LinkRules::writeStarted(qint64 nowMs, qsizetype bytes)
{
    if (m_phase == Phase::Open)
        m_writeDueBy = nowMs + m_timings.writeLimitMs(bytes);
}

void LinkRules::written(qint64 nowMs, qsizetype nextBytes)
{
    m_stalled = false;
    m_writeDueBy.reset();
    if (nextBytes > 0)
        writeStarted(nowMs, nextBytes);
}

LinkRules::Due LinkRules::wake(qint64 nowMs)
{
    Due due;
    if (m_writeDueBy && nowMs >= *m_writeDueBy) {
        // Late, not lost: the command stays on its way, and a Stop sent late
        // is still the Stop the operator gave.
        m_writeDueBy.reset();
        m_stalled = true;
    }
    if (m_reopenAt && nowMs >= *m_reopenAt) {
        m_reopenAt.reset();
        due.reopen =
            !m_awaitedPath.isEmpty() && (m_phase == Phase::Lost || m_phase == Phase::Reopening);
    }
    if (m_polling && nowMs >= m_nextPollAt) {
        // A full period from this one, however late it is: catching up on
        // the schedule would put two polls on the line together.
        m_nextPollAt = nowMs + m_timings.pollIntervalMs;
        if (m_phase == Phase::Open) {
            // The poll before this one had its whole period to be answered.
            if (m_awaitingReply)
                ++m_missedPolls;
            due.poll = true;
        }
    }
    return due;
}

std::optional<qint64> LinkRules::nextWake() const
{
    std::optional<qint64> next;
    for (const std::optional<qint64> &due : {nextPollAt(), m_reopenAt, m_writeDueBy}) {
        if (due && (!next || *due < *next))
            next = due;
    }
    return next;
}

LinkRules::LinkState LinkRules::linkState() const
{
    switch (m_phase) {
    case Phase::Closed:
        return LinkState::Closed;
    case Phase::Lost:
        return LinkState::Lost;
    case Phase::Reopening:
        return LinkState::Reopening;
    case Phase::Open:
        break;
    }
    if (m_stalled)
        return LinkState::Stalled;
    return m_missedPolls >= kMissedPollsForNoReply ? LinkState::NoReply : LinkState::Connected;
}

bool LinkRules::isHeadingLive() const
{
    return m_phase == Phase::Open && m_headingSeen && m_missedPolls < kMissedPollsForNoReply;
}

std::optional<qint64> LinkRules::nextPollAt() const
{
    if (!m_polling)
        return std::nullopt;
    return m_nextPollAt;
}

void LinkRules::startPolling(qint64 nowMs)
{
    m_polling = true;
    m_nextPollAt = nowMs + m_timings.pollIntervalMs;
}

void LinkRules::retryLater(qint64 nowMs)
{
    m_reopenAt = nowMs + m_reopenRetryMs;
    m_reopenRetryMs = qMin(m_reopenRetryMs * 2, m_timings.reopenRetryLongestMs);
}
