#include "hamlib/HamlibLinkRules.h"

#include "angle/Bearing.h"
#include "angle/Travel.h"

#include <cmath>

namespace {

// The command as the panel's own rules know commands: what matters to them
// is that one was given (the poll period) and whether it was a go-to.
rotator::Command commandOf(HamlibCall call)
{
    switch (call) {
    case HamlibCall::GoTo:
        return rotator::Command::GoTo;
    case HamlibCall::TurnAnticlockwise:
        return rotator::Command::Anticlockwise;
    case HamlibCall::TurnClockwise:
        return rotator::Command::Clockwise;
    default:
        return rotator::Command::Stop;
    }
}

// Hamlib's azimuth as a direction of the controller's frame.
angle::ControllerBearing bearingOf(double azimuth)
{
    return angle::ControllerBearing::fromDegrees(azimuth).value_or(
        angle::ControllerBearing::north());
}

// As a heading of the panel's rules: 1..360, 360 for north.
int headingOf(double azimuth)
{
    return bearingOf(azimuth).shownDegrees();
}

bool hasArrived(const HamlibPosition &target, const HamlibPosition &position)
{
    const double tolerance = angle::Travel::kArrivalDegrees;
    if (std::abs(position.azimuth - target.azimuth) > tolerance)
        return false;
    return !target.elevation || !position.elevation ||
           std::abs(*position.elevation - *target.elevation) <= tolerance;
}

} // namespace

HamlibLinkRules::HamlibLinkRules(const LinkTimings &timings)
    : m_link(timings)
{
    // Hamlib keeps the rotator within its own range: to the panel's rules
    // its azimuths are directions, and arrival the short way round.
    angle::Travel travel;
    travel.endStop = angle::EndStop::None;
    m_link.setTravel(travel);
}

void HamlibLinkRules::openAsked(qint64 nowMs, const QString &path, bool awaitIfFails)
{
    Q_UNUSED(nowMs);
    // Whatever the worker is doing belongs to the connection being replaced;
    // the open releases any device it holds.
    m_link.linkClosed();
    if (m_out)
        m_out->stale = true;
    m_waiting = {};
    m_waiting.open = true;
    m_path = path;
    m_await = awaitIfFails;
}

void HamlibLinkRules::closeAsked()
{
    m_link.closedByOperator();
    m_target.reset();
    const bool opening = m_out && m_out->call == HamlibCall::Open;
    if (m_out)
        m_out->stale = true;
    m_waiting = {};
    m_waiting.close = m_deviceHeld || opening;
}

bool HamlibLinkRules::commandAsked(qint64 nowMs, HamlibCall call, const HamlibPosition &target)
{
    const bool taken = m_link.isOpen();
    m_link.commandGiven(nowMs, commandOf(call), taken,
                        call == HamlibCall::GoTo ? angle::GoToHeading::fromWholeDegrees(
                                                       bearingOf(target.azimuth).wholeDegrees())
                                                 : std::nullopt);
    if (!taken)
        return false;
    switch (call) {
    case HamlibCall::Stop:
        // Before anything else, and the move still waiting never goes.
        m_waiting.stop = true;
        m_waiting.move.reset();
        m_target.reset();
        break;
    case HamlibCall::GoTo:
        m_waiting.move = HamlibCallOrder{call, target};
        m_target = target;
        break;
    default:
        m_waiting.move = HamlibCallOrder{call, {}};
        m_target.reset();
        break;
    }
    return true;
}

void HamlibLinkRules::holdPolling(qint64 nowMs, bool held)
{
    m_link.holdPolling(nowMs, held);
    if (held)
        m_waiting.poll = false;
}

std::optional<HamlibCallOrder> HamlibLinkRules::takeNextCall()
{
    if (m_out)
        return std::nullopt;
    std::optional<HamlibCallOrder> next;
    bool byOperator = false;
    if (m_waiting.close) {
        m_waiting.close = false;
        m_deviceHeld = false;
        next = HamlibCallOrder{HamlibCall::Close, {}};
    } else if (m_waiting.open) {
        byOperator = *m_waiting.open;
        m_waiting.open.reset();
        next = HamlibCallOrder{HamlibCall::Open, {}};
    } else if (!m_link.isOpen()) {
        return std::nullopt;
    } else if (m_waiting.stop) {
        m_waiting.stop = false;
        next = HamlibCallOrder{HamlibCall::Stop, {}};
    } else if (m_waiting.move) {
        next = *m_waiting.move;
        m_waiting.move.reset();
    } else if (m_waiting.poll) {
        // The poll awaited is this one, even where an answer to the one
        // before came while it waited.
        m_waiting.poll = false;
        m_link.pollWritten(true);
        next = HamlibCallOrder{HamlibCall::Position, {}};
    }
    if (next)
        m_out = Out{next->call, byOperator, false};
    return next;
}

HamlibLinkRules::Ended HamlibLinkRules::callEnded(qint64 nowMs, HamlibOutcome outcome,
                                                  const std::optional<HamlibPosition> &position,
                                                  const DevicePresence &presence)
{
    if (!m_out)
        return Ended::Stale;
    const Out out = *m_out;
    m_out.reset();
    const bool done = outcome == HamlibOutcome::Done;

    switch (out.call) {
    case HamlibCall::Close:
        return out.stale ? Ended::Stale : Ended::Closed;
    case HamlibCall::Open:
        // A failed open leaves the worker nothing to close.
        m_deviceHeld = done;
        if (out.stale)
            return Ended::Stale;
        if (done) {
            m_link.opened(nowMs, m_path, out.byOperator);
            return out.byOperator ? Ended::Opened : Ended::Reopened;
        }
        if (!out.byOperator) {
            m_link.reopenFailed(nowMs);
            return Ended::ReopenFailed;
        }
        if (m_await)
            m_link.lost(nowMs, m_path, presence.identity, presence.exists);
        else
            m_link.closedByOperator();
        return Ended::OpenFailed;
    default:
        break;
    }

    if (out.stale) {
        // The worker closed a device that went: nothing is left to close.
        if (outcome == HamlibOutcome::Gone) {
            m_deviceHeld = false;
            m_waiting.close = false;
        }
        return Ended::Stale;
    }
    if (outcome == HamlibOutcome::Gone)
        return lose(nowMs, presence);
    if (out.call == HamlibCall::Position) {
        if (!done || !position)
            return Ended::Unanswered; // the poll stays unanswered: the next period counts it
        m_link.replyTaken(headingOf(position->azimuth));
        if (m_target && hasArrived(*m_target, *position))
            m_target.reset();
        return Ended::Polled;
    }
    if (done)
        return Ended::CommandDone;
    if (out.call == HamlibCall::GoTo)
        m_target.reset();
    return Ended::CommandFailed;
}

LinkRules::Due HamlibLinkRules::wake(qint64 nowMs)
{
    LinkRules::Due due = m_link.wake(nowMs);
    if (due.poll) {
        // One poll at most waits; one still waiting, or out, is the one
        // awaited, and the period it had counts as missed.
        m_waiting.poll = true;
        m_link.pollWritten(true);
    }
    // An open already on its way is the attempt.
    if (due.reopen && (m_waiting.open || (m_out && m_out->call == HamlibCall::Open)))
        due.reopen = false;
    due.poll = false; // the poll is queued here: nothing for the caller to write
    return due;
}

bool HamlibLinkRules::reopenDue(const DevicePresence &presence)
{
    if (!m_link.reopenDue(presence.exists, presence.identity))
        return false;
    m_waiting.open = false;
    return true;
}

void HamlibLinkRules::pathChanged(qint64 nowMs, const QByteArray &identity)
{
    m_link.pathChanged(nowMs, identity);
}

bool HamlibLinkRules::isOpening() const
{
    return (m_waiting.open && *m_waiting.open) ||
           (m_out && m_out->call == HamlibCall::Open && m_out->byOperator && !m_out->stale);
}

std::optional<HamlibCall> HamlibLinkRules::callOut() const
{
    if (!m_out)
        return std::nullopt;
    return m_out->call;
}

QList<HamlibCall> HamlibLinkRules::waitingCalls() const
{
    QList<HamlibCall> calls;
    if (m_waiting.close)
        calls.append(HamlibCall::Close);
    if (m_waiting.open)
        calls.append(HamlibCall::Open);
    if (m_waiting.stop)
        calls.append(HamlibCall::Stop);
    if (m_waiting.move)
        calls.append(m_waiting.move->call);
    if (m_waiting.poll)
        calls.append(HamlibCall::Position);
    return calls;
}

void HamlibLinkRules::dropCommands()
{
    m_waiting.stop = false;
    m_waiting.move.reset();
    m_waiting.poll = false;
}

HamlibLinkRules::Ended HamlibLinkRules::lose(qint64 nowMs, const DevicePresence &presence)
{
    // The worker closed the device; the target stays, as the rotator carries
    // on turning to it.
    m_deviceHeld = false;
    dropCommands();
    m_link.lost(nowMs, m_path, presence.identity, presence.exists);
    return Ended::Lost;
}
