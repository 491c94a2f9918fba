#include "rotator/RotatorSession.h"

#include "rotator/ControlChars.h"
#include "rotator/RotatorProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdlib>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcSession, "ombrel.session", QtWarningMsg)

namespace {

// Degrees between two bearings, the short way round (360 is north, as 0).
int bearingDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return qMin(d, 360 - d);
}

// What is at a path, as far as reopening it goes: the entry itself (a new
// link or node has a new inode) and what it leads to (type, device number,
// owner and mode, which udev sets just after a device appears). Empty when
// nothing is there.
QByteArray pathIdentity(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return {};
    struct stat target {};
    if (::stat(name.constData(), &target) != 0)
        target = {};
    QByteArray identity;
    for (const quint64 field :
         {quint64(entry.st_dev), quint64(entry.st_ino), quint64(entry.st_mode),
          quint64(target.st_dev), quint64(target.st_ino), quint64(target.st_mode),
          quint64(target.st_rdev), quint64(target.st_uid), quint64(target.st_gid)})
        identity += QByteArray::number(field) + ' ';
    return identity;
}

} // namespace

RotatorSession::RotatorSession(QObject *parent)
    : QObject(parent)
    , m_link(this)
{
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &RotatorSession::poll);
    m_reopenTimer.setSingleShot(true);
    connect(&m_reopenTimer, &QTimer::timeout, this, &RotatorSession::reopen);
    connect(&m_link, &SerialLink::received, this, &RotatorSession::takeChunk);
    connect(&m_link, &SerialLink::connected, this, &RotatorSession::onConnected);
    connect(&m_link, &SerialLink::closed, this, [this] { setLinkState(LinkState::Closed); });
    connect(&m_link, &SerialLink::lost, this, &RotatorSession::onLost);
    connect(&m_link, &SerialLink::deviceReturned, this, &RotatorSession::onDeviceReturned);
    connect(&m_link, &SerialLink::stalledChanged, this, &RotatorSession::refreshOpenState);
    connect(&m_link, &SerialLink::errorOccurred, this, [this](const LinkError &error) {
        // A reopen nobody asked for fails without a box; the label says it waits.
        if (m_reopening) {
            Q_EMIT reopenFailed(error);
            return;
        }
        Q_EMIT errorOccurred(error);
    });
}

bool RotatorSession::openPort(const QString &path)
{
    // A target belongs to the controller it was sent to: opening another
    // port while waiting for a lost one leaves it behind.
    const QString awaited = m_recoverPath;
    if (!m_link.open(path, kControllerLine))
        return false;
    if (path != awaited)
        setTarget(std::nullopt);
    m_pollingHeld = false;
    m_sinceLastCommand.invalidate();
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
    return true;
}

bool RotatorSession::openOrAwaitPort(const QString &path)
{
    if (openPort(path))
        return true;
    // The link knows the path it tried: wait for it as for one that went.
    onLost();
    return false;
}

void RotatorSession::closePort()
{
    m_pollTimer.stop();
    m_reopenTimer.stop();
    m_recoverPath.clear();
    m_link.close();
    setTarget(std::nullopt);
    // A lost line has nothing left to close, but it is closed from now on.
    setLinkState(LinkState::Closed);
}

bool RotatorSession::goTo(int heading)
{
    const int clamped = qBound(rotator::kMinGoToHeading, heading, rotator::kMaxGoToHeading);
    // A newer target replaces one still waiting for the line.
    if (!sendCommand(rotator::buildGoToCommand(clamped)))
        return false;
    setTarget(clamped);
    return true;
}

bool RotatorSession::turnAnticlockwise()
{
    return sendEndingTarget(rotator::Command::Anticlockwise);
}

bool RotatorSession::turnClockwise()
{
    return sendEndingTarget(rotator::Command::Clockwise);
}

bool RotatorSession::stop()
{
    return sendEndingTarget(rotator::Command::Stop);
}

bool RotatorSession::sendEndingTarget(rotator::Command command)
{
    // A turn or a stop leaves the last go-to's target behind.
    if (!sendCommand(rotator::buildCommand(command)))
        return false;
    setTarget(std::nullopt);
    return true;
}

bool RotatorSession::switchModemPower(bool on)
{
    return sendCommand(
        rotator::buildCommand(on ? rotator::Command::PowerOn : rotator::Command::PowerOff));
}

void RotatorSession::holdPolling(bool held)
{
    m_pollingHeld = held;
    if (held)
        m_pollTimer.stop();
    else if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

bool RotatorSession::sendCommand(const QByteArray &command)
{
    // Commands closer together than a poll period (a tracker sending a new
    // position every second) restart the period only once: were each of them
    // to restart it, no poll would go out and the heading would stand still.
    const bool restart = !m_pollTimer.isActive() || !m_sinceLastCommand.isValid() ||
                         m_sinceLastCommand.elapsed() >= kPollIntervalMs;
    if (restart)
        m_pollTimer.stop();
    const bool queued = m_link.write(command);
    // A refused command leaves polling as it was stopped; the next command or
    // port selection starts it again.
    if (queued) {
        m_sinceLastCommand.start();
        m_pollingHeld = false;
        if (restart)
            m_pollTimer.start();
    }
    return queued;
}

void RotatorSession::poll()
{
    if (!m_link.isOpen())
        return;
    // The poll before this one had its whole period to be answered.
    if (m_awaitingReply) {
        ++m_missedPolls;
        refreshOpenState();
    }
    // The link keeps one poll at most: on a line that does not drain, the
    // one still waiting is the poll awaited, and its period counts as missed.
    if (m_link.write(rotator::buildCommand(rotator::Command::Poll)))
        m_awaitingReply = true;
}

void RotatorSession::takeChunk(const QByteArray &chunk)
{
    // Only whole replies count: the first bytes of one wait for the rest.
    for (const QByteArray &reply : m_replies.take(chunk))
        takeReply(rotator::replyTextOf(reply));
    Q_EMIT replyReceived(rotator::replyTextOf(chunk));
}

void RotatorSession::takeReply(const QString &replyText)
{
    const RotatorState::Update update = m_state.takeReply(replyText);
    m_awaitingReply = false;
    m_missedPolls = 0;
    if (update.headingGiven && m_link.isOpen())
        m_headingSeen = true;
    refreshOpenState();
    if (update.modemChanged)
        Q_EMIT modemPowerChanged(m_state.modemOn);
    if (update.headingGiven) {
        if (m_target &&
            bearingDistance(*m_target, m_state.currentHeading) <= kArrivalToleranceDegrees)
            setTarget(std::nullopt);
        Q_EMIT headingChanged(m_state.currentHeading);
    }
    if (update.headingTextGiven)
        Q_EMIT headingTextChanged(m_state.replyText);
}

void RotatorSession::onConnected()
{
    m_awaitingReply = false;
    m_missedPolls = 0;
    m_reopenTimer.stop();
    m_recoverPath.clear();
    m_reopenRetryMs = kReopenRetryMs;
    m_triedIdentity.clear();
    // Whatever was seen or half received before belongs to the last connection.
    m_replies.reset();
    m_headingSeen = false;
    refreshOpenState();
}

void RotatorSession::onLost()
{
    // The poll period goes on, its ticks sending nothing; the target stays,
    // as the controller carries on turning to it.
    m_recoverPath = m_link.portPath();
    m_triedIdentity = pathIdentity(m_recoverPath);
    setLinkState(LinkState::Lost);
    m_link.awaitReturn(m_recoverPath);
    // A path still there (a line that dropped, not a device that went) gets
    // no folder change to wake the wait: try it again after a pause.
    if (QFileInfo::exists(m_recoverPath))
        retryReopenLater();
}

void RotatorSession::onDeviceReturned()
{
    if (m_linkState != LinkState::Lost && m_linkState != LinkState::Reopening)
        return;
    // A busy folder does not hurry a retry of the same thing; a path that
    // changed is tried at once (after udev's moment), whatever the back-off.
    const QByteArray identity = pathIdentity(m_recoverPath);
    if (m_reopenTimer.isActive() && identity == m_triedIdentity)
        return;
    m_triedIdentity = identity;
    m_reopenRetryMs = kReopenRetryMs;
    setLinkState(LinkState::Reopening);
    m_reopenTimer.start(kReopenSettleMs);
}

void RotatorSession::reopen()
{
    if (m_recoverPath.isEmpty() ||
        (m_linkState != LinkState::Lost && m_linkState != LinkState::Reopening))
        return;
    if (!QFileInfo::exists(m_recoverPath)) {
        // Gone again: wait for the folder to say it is back.
        m_reopenRetryMs = kReopenRetryMs;
        setLinkState(LinkState::Lost);
        return;
    }
    setLinkState(LinkState::Reopening);
    const QString path = m_recoverPath;
    m_triedIdentity = pathIdentity(path);
    m_reopening = true;
    const bool opened = m_link.open(path, kControllerLine);
    m_reopening = false;
    if (opened) {
        qCInfo(lcSession).noquote() << "reopened" << path;
        if (!m_pollingHeld && !m_pollTimer.isActive())
            m_pollTimer.start();
        return;
    }
    setLinkState(LinkState::Lost);
    m_link.awaitReturn(path);
    retryReopenLater();
}

void RotatorSession::retryReopenLater()
{
    m_reopenTimer.start(m_reopenRetryMs);
    m_reopenRetryMs = qMin(m_reopenRetryMs * 2, kReopenRetryLongestMs);
}

void RotatorSession::refreshOpenState()
{
    // Closed, Lost and Reopening come from the link's own events.
    if (!m_link.isOpen())
        return;
    LinkState state = LinkState::Connected;
    if (m_link.isStalled())
        state = LinkState::Stalled;
    else if (m_missedPolls >= kMissedPollsForNoReply)
        state = LinkState::NoReply;
    setLinkState(state);
    refreshHeadingLive();
}

void RotatorSession::refreshHeadingLive()
{
    setHeadingLive(m_link.isOpen() && m_headingSeen && m_missedPolls < kMissedPollsForNoReply &&
                   (m_linkState == LinkState::Connected || m_linkState == LinkState::Stalled));
}

void RotatorSession::setLinkState(LinkState state)
{
    if (state == m_linkState)
        return;
    m_linkState = state;
    refreshHeadingLive();
    Q_EMIT linkStateChanged(state);
}

void RotatorSession::setHeadingLive(bool live)
{
    if (live == m_headingLive)
        return;
    m_headingLive = live;
    Q_EMIT headingLiveChanged(live);
}

void RotatorSession::setTarget(std::optional<int> target)
{
    if (target == m_target)
        return;
    m_target = target;
    Q_EMIT targetChanged(target);
}
