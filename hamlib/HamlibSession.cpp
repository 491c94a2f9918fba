/*
 * Presents a HamlibRotator through the Rotator interface, converting between antenna bearings and
 * Hamlib's controller degrees by the configured offset. Operator commands report refusals through
 * errorOccurred(), while the remote ones return a CommandOutcome and set m_quiet to keep that
 * signal back. Go-tos of both kinds, and parking at a configured bearing, pass through
 * azimuthFor(), which chooses the position within the model's range or finds that nothing need be
 * sent. m_turning is shared by the commands and tells azimuthFor() whether a manual turn was the
 * last movement asked for.
 */
#include "hamlib/HamlibSession.h"

#include "angle/RangeTravel.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

HamlibSession::HamlibSession(const HamlibConfig &config, QObject *parent)
    : Rotator(parent)
    , m_rotator(this)
{
    wire(config);
}

HamlibSession::HamlibSession(const HamlibConfig &config, const LinkTimings &timings,
                             QObject *parent)
    : Rotator(parent)
    , m_rotator(timings, this)
{
    wire(config);
}

// Shared by both constructors. The configuration is set before the connections are made, so the
// capabilities it brings are not forwarded as a change.
void HamlibSession::wire(const HamlibConfig &config)
{
    m_rotator.setConfig(config);
    using HR = HamlibRotator;
    connect(&m_rotator, &HR::linkStateChanged, this, &HamlibSession::linkStateChanged);
    connect(&m_rotator, &HR::positionLiveChanged, this, &HamlibSession::headingLiveChanged);
    // The two axes are independent: an azimuth that does not convert to a bearing suppresses
    // headingChanged(), yet the elevation is still passed on.
    connect(&m_rotator, &HR::positionChanged, this, [this](const HamlibPosition &position) {
        if (const std::optional<angle::AntennaBearing> now = bearingOf(position.azimuth))
            Q_EMIT headingChanged(*now);
        if (position.elevation)
            Q_EMIT elevationChanged(*position.elevation);
    });
    connect(&m_rotator, &HR::targetChanged, this,
            [this](const std::optional<HamlibPosition> &) { Q_EMIT targetChanged(target()); });
    // The signal's argument is in controller degrees, so it is dropped and capabilities() is asked
    // for the shifted range.
    connect(&m_rotator, &HR::capabilitiesChanged, this,
            [this] { Q_EMIT capabilitiesChanged(capabilities()); });
    // A program's command is answered with its outcome, never a box.
    connect(&m_rotator, &HR::errorOccurred, this, [this](const LinkError &error) {
        if (!m_quiet)
            Q_EMIT errorOccurred(error);
    });
    connect(&m_rotator, &HR::reopenFailed, this, &HamlibSession::reopenFailed);
    // Known only later, and perhaps of a command a program gave: told as
    // such, never as the operator's error.
    connect(&m_rotator, &HR::commandFailed, this, &HamlibSession::commandFailed);
}

RotatorCapabilities HamlibSession::capabilities() const
{
    const HamlibCapabilities hamlib = m_rotator.capabilities();
    const double offset = m_steering.settings().offset.degrees();
    RotatorCapabilities capabilities;
    // The limits are shifted but not wrapped: with an offset of 10, a range of 0 to 360 is given
    // as 10 to 370, which keeps its width and any overlap. Elevation has no offset.
    capabilities.minAzimuth = hamlib.minAzimuth + offset;
    capabilities.maxAzimuth = hamlib.maxAzimuth + offset;
    capabilities.hasElevation = hamlib.hasElevation;
    capabilities.minElevation = hamlib.minElevation;
    capabilities.maxElevation = hamlib.maxElevation;
    capabilities.canGoTo = hamlib.canGoTo;
    capabilities.canTurn = hamlib.canTurn;
    capabilities.canStop = hamlib.canStop;
    capabilities.hasPowerSwitch = false;
    capabilities.takesPortFromList = false;
    return capabilities;
}

// Controller degrees to antenna bearing; none when fromDegrees() does not accept the value, which
// callers pass on as no bearing known.
std::optional<angle::AntennaBearing> HamlibSession::bearingOf(double azimuth) const
{
    const std::optional<angle::ControllerBearing> heading =
        angle::ControllerBearing::fromDegrees(azimuth);
    if (!heading)
        return std::nullopt;
    return m_steering.settings().offset.toAntenna(*heading);
}

std::optional<angle::AntennaBearing> HamlibSession::bearing() const
{
    if (!m_rotator.hasPosition())
        return std::nullopt;
    return bearingOf(m_rotator.position().azimuth);
}

std::optional<double> HamlibSession::elevation() const
{
    if (!m_rotator.hasPosition())
        return std::nullopt;
    return m_rotator.position().elevation;
}

std::optional<angle::AntennaBearing> HamlibSession::target() const
{
    if (const std::optional<HamlibPosition> target = m_rotator.target())
        return bearingOf(target->azimuth);
    return std::nullopt;
}

void HamlibSession::setAntennaSettings(const angle::AntennaSettings &settings)
{
    // Compared before setSettings() overwrites the old offset. The rotator has not moved, but the
    // same controller degrees now mean another bearing, so heading, target and range are all
    // announced again. Other settings take effect silently at the next command.
    const bool offsetChanged = settings.offset != m_steering.settings().offset;
    m_steering.setSettings(settings);
    if (!offsetChanged)
        return;
    if (const std::optional<angle::AntennaBearing> now = bearing())
        Q_EMIT headingChanged(*now);
    Q_EMIT targetChanged(target());
    Q_EMIT capabilitiesChanged(capabilities());
}

bool HamlibSession::useConfigured(const QString &path)
{
    // An empty path keeps the configured device. A new one replaces only the device, leaving the
    // model and the other settings, and is used by the next open.
    if (!path.isEmpty() && path != m_rotator.config().device) {
        HamlibConfig config = m_rotator.config();
        config.device = path;
        m_rotator.setConfig(config);
    }
    return true;
}

// True means only that the open was asked for; success or failure follows by signal. A turn from
// an earlier connection no longer counts.
bool HamlibSession::openPort(const QString &path)
{
    useConfigured(path);
    m_turning = false;
    m_rotator.open();
    return true;
}

bool HamlibSession::openOrAwaitPort(const QString &path)
{
    useConfigured(path);
    m_turning = false;
    m_rotator.openOrAwait();
    return true;
}

void HamlibSession::closePort()
{
    m_rotator.close();
}

// Works in controller degrees throughout: the target is converted by the offset, and the result is
// ready for HamlibRotator::goTo(). None means the decision is to send nothing. Either way
// m_lastDecision is replaced.
std::optional<double> HamlibSession::azimuthFor(const angle::GoToAsk &ask)
{
    const angle::AntennaSettings &settings = m_steering.settings();
    const HamlibCapabilities hamlib = m_rotator.capabilities();
    angle::RangeGoToRequest request;
    request.minDegrees = hamlib.minAzimuth;
    request.maxDegrees = hamlib.maxAzimuth;
    if (m_rotator.hasPosition())
        request.antenna = m_rotator.position().azimuth;
    // A go-to still under way is passed along with the present position, so the decision can take
    // account of where the antenna is heading.
    if (const std::optional<HamlibPosition> onItsWay = m_rotator.target())
        request.onItsWay = onItsWay->azimuth;
    // The last position counts as standing only if it is live and no manual turn was asked for
    // last, since a turning antenna has already left the place it was polled at.
    request.antennaStands = !m_turning && m_rotator.isPositionLive();
    request.mayWaitAtStop = ask.mayWaitAtStop;
    request.swingAllowance = settings.travel.swingAllowance;
    request.threshold = settings.travel.threshold;

    request.target = settings.offset.toController(ask.target);
    angle::RangeGoToDecision decision = angle::decideInRange(request);
    angle::End end = angle::End::Bearing;
    // Either end of the antenna may face the target, so the opposite bearing is decided as well. A
    // position results only if both ends' decisions send one: when either sends nothing, nothing
    // is sent.
    if (ask.ends == angle::Ends::Both) {
        const angle::ControllerBearing front = request.target;
        request.target = settings.offset.toController(ask.target.reciprocal());
        const angle::RangeGoToDecision back = angle::decideInRange(request);
        // Travel is measured from where the antenna is heading, otherwise from where it is,
        // otherwise from 0.
        const double from = request.onItsWay.value_or(request.antenna.value_or(0));
        // The back wins only if strictly nearer; a tie keeps the front. Heading for 100 with no
        // offset, a target of 200 is 100 degrees away and its reciprocal 20 is 80 away, so 20 is
        // sent.
        if (!back.sends() || (decision.sends() && std::abs(back.position - from) <
                                                      std::abs(decision.position - from))) {
            decision = back;
            end = angle::End::Reciprocal;
        } else {
            // request.target was overwritten for the back end and is read again below for aimedAt,
            // so the front must be put back.
            request.target = front;
        }
    }
    // What the log tells of it: which end turns to the target.
    angle::GoToDecision told;
    told.outcome = decision.outcome;
    told.end = end;
    told.route = decision.route;
    told.aimedAt = request.target;
    // Whole degrees that GoToHeading does not accept are recorded as a default heading; the
    // position actually returned is not affected.
    told.goTo = angle::GoToHeading::fromWholeDegrees(request.target.wholeDegrees())
                    .value_or(angle::GoToHeading());
    m_lastDecision = told;
    if (!decision.sends())
        return std::nullopt;
    return decision.position;
}

bool HamlibSession::goTo(angle::AntennaBearing target)
{
    return give(angle::GoToAsk::once(target));
}

bool HamlibSession::give(const angle::GoToAsk &ask)
{
    const std::optional<double> azimuth = azimuthFor(ask);
    // Nothing to send counts as success, and m_turning stays as it was because no command went
    // out. While closed the go-to is made regardless, with the plain converted bearing if there is
    // no decision, so that the operator gets the error.
    if (!azimuth && m_rotator.isConnected())
        return true; // changes nothing
    m_turning = false;
    // Closed, the rotator refuses it and says why.
    return m_rotator.goTo(
        azimuth.value_or(m_steering.settings().offset.toController(ask.target).degrees()));
}

bool HamlibSession::park()
{
    // A park bearing from the settings comes before the model's own park command and is carried
    // out as an ordinary go-to.
    if (const std::optional<angle::GoToAsk> ask = m_steering.parkAsk())
        return give(*ask);
    // Hamlib's own park position, where the model has one.
    m_turning = false;
    return m_rotator.park();
}

bool HamlibSession::turnAnticlockwise()
{
    // From here until a go-to, park, stop or open clears it, azimuthFor() does not treat the last
    // position as where the antenna stands.
    m_turning = true;
    return m_rotator.turnAnticlockwise();
}

bool HamlibSession::turnClockwise()
{
    m_turning = true;
    return m_rotator.turnClockwise();
}

bool HamlibSession::stop()
{
    m_turning = false;
    return m_rotator.stop();
}

// The checks shared by the remote commands that move the antenna: none means go ahead. A closed
// link is reported before a silent one.
std::optional<Rotator::CommandOutcome> HamlibSession::remoteRefusal() const
{
    if (!m_rotator.isConnected())
        return CommandOutcome::NoPort;
    if (m_rotator.linkState() == LinkState::NoReply)
        return CommandOutcome::RefusedSilent;
    return std::nullopt;
}

Rotator::CommandOutcome HamlibSession::remoteGoTo(angle::AntennaBearing target, angle::Ends ends,
                                                  std::optional<double> elevation)
{
    if (const std::optional<CommandOutcome> refusal = remoteRefusal())
        return *refusal;
    const HamlibCapabilities hamlib = m_rotator.capabilities();
    if (!hamlib.canGoTo)
        return CommandOutcome::ChangesNothing;
    // Unlike the operator's go-to, a program's elevation is clamped rather than refused: 95 with a
    // range of 0 to 90 becomes 90. Without an elevation axis it is ignored.
    if (!hamlib.hasElevation)
        elevation.reset();
    else if (elevation)
        elevation = std::clamp(*elevation, hamlib.minElevation, hamlib.maxElevation);
    std::optional<double> azimuth = azimuthFor(angle::GoToAsk::streamed(target, ends));
    // The azimuth within the threshold: an elevation that changes still goes.
    const std::optional<HamlibPosition> onItsWay = m_rotator.target();
    // While a go-to is under way its elevation is the one to compare with, even if it named none;
    // the last position serves only when there is no target.
    const std::optional<double> elevationNow =
        onItsWay ? onItsWay->elevation
                 : (m_rotator.hasPosition() ? m_rotator.position().elevation : std::nullopt);
    // An elevation with nothing to compare against always goes. Otherwise it must differ by more
    // than the threshold: with 3, going from 40 to 42 is dropped and to 45 is sent.
    const bool elevationMoves =
        elevation && (!elevationNow || std::abs(*elevation - *elevationNow) >
                                           m_steering.settings().travel.threshold);
    if (!azimuth && !elevationMoves)
        return CommandOutcome::ChangesNothing;
    // goTo() requires an azimuth, so a change of elevation alone repeats the azimuth already on
    // its way, or else the last position's.
    if (!azimuth)
        azimuth = onItsWay ? onItsWay->azimuth : m_rotator.position().azimuth;
    m_turning = false;
    // Refused at once only while closed, out of range or without go-to,
    // which are answered above: never a box for a program's go-to.
    const QScopedValueRollback quiet(m_quiet, true);
    return m_rotator.goTo(*azimuth, elevation) ? CommandOutcome::Sent : CommandOutcome::NoPort;
}

Rotator::CommandOutcome HamlibSession::remotePark()
{
    // Checked ahead of the park position, so a closed link answers NoPort whatever the settings or
    // the model offer.
    if (!m_rotator.isConnected())
        return CommandOutcome::NoPort;
    if (const std::optional<angle::GoToAsk> ask = m_steering.parkAsk()) {
        if (const std::optional<CommandOutcome> refusal = remoteRefusal())
            return *refusal;
        const std::optional<double> azimuth = azimuthFor(*ask);
        if (!azimuth)
            return CommandOutcome::ChangesNothing;
        m_turning = false;
        // A refusal is signalled from inside the goTo() call, so the flag covers it; leaving the
        // function restores the previous value on every path.
        const QScopedValueRollback quiet(m_quiet, true);
        return m_rotator.goTo(*azimuth) ? CommandOutcome::Sent : CommandOutcome::NoPort;
    }
    // Asked before the silence check: a silent rotator that has no way to park answers
    // NoParkPosition, not RefusedSilent.
    if (!m_rotator.capabilities().canPark)
        return CommandOutcome::NoParkPosition;
    if (const std::optional<CommandOutcome> refusal = remoteRefusal())
        return *refusal;
    m_turning = false;
    const QScopedValueRollback quiet(m_quiet, true);
    return m_rotator.park() ? CommandOutcome::Sent : CommandOutcome::NoPort;
}

Rotator::CommandOutcome HamlibSession::remoteTurnAnticlockwise()
{
    if (const std::optional<CommandOutcome> refusal = remoteRefusal())
        return *refusal;
    // A model that cannot turn is answered here, so m_turning is not set for a turn that never
    // starts.
    if (!m_rotator.capabilities().canTurn)
        return CommandOutcome::ChangesNothing;
    m_turning = true;
    const QScopedValueRollback quiet(m_quiet, true);
    return m_rotator.turnAnticlockwise() ? CommandOutcome::Sent : CommandOutcome::NoPort;
}

Rotator::CommandOutcome HamlibSession::remoteTurnClockwise()
{
    if (const std::optional<CommandOutcome> refusal = remoteRefusal())
        return *refusal;
    if (!m_rotator.capabilities().canTurn)
        return CommandOutcome::ChangesNothing;
    m_turning = true;
    const QScopedValueRollback quiet(m_quiet, true);
    return m_rotator.turnClockwise() ? CommandOutcome::Sent : CommandOutcome::NoPort;
}

Rotator::CommandOutcome HamlibSession::remoteStop()
{
    if (!m_rotator.isConnected())
        return CommandOutcome::NoPort;
    // Read before stop() is given, because the command itself may change the link state. Silence
    // does not refuse a stop as it does the other remote commands: the stop is still handed on,
    // and StopKept tells the program that the rotator was not answering.
    const bool silent = m_rotator.linkState() == LinkState::NoReply;
    m_turning = false;
    const QScopedValueRollback quiet(m_quiet, true);
    if (!m_rotator.stop())
        return CommandOutcome::NoPort;
    return silent ? CommandOutcome::StopKept : CommandOutcome::Sent;
}

void HamlibSession::holdPolling(bool held)
{
    m_rotator.holdPolling(held);
}
