#include "rotator/RotatorSession.h"

#include "rotator/ControlChars.h"
#include "rotator/RotatorProtocol.h"

RotatorSession::RotatorSession(QObject *parent)
    : QObject(parent)
    , m_link(this)
{
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &RotatorSession::poll);
    connect(&m_link, &SerialLink::received, this, &RotatorSession::takeChunk);
    connect(&m_link, &SerialLink::connected, this, [this] { setLinkState(LinkState::Connected); });
    connect(&m_link, &SerialLink::closed, this, [this] { setLinkState(LinkState::Closed); });
    // A lost line leaves the poll period running; its ticks send nothing.
    connect(&m_link, &SerialLink::lost, this, [this] { setLinkState(LinkState::Lost); });
    connect(&m_link, &SerialLink::errorOccurred, this, &RotatorSession::errorOccurred);
}

bool RotatorSession::openPort(const QString &path)
{
    if (!m_link.open(path, kControllerLine))
        return false;
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
    return true;
}

void RotatorSession::closePort()
{
    m_pollTimer.stop();
    m_link.close();
    // A lost line has nothing left to close, but it is closed from now on.
    setLinkState(LinkState::Closed);
}

bool RotatorSession::goTo(int heading)
{
    const int clamped = qBound(rotator::kMinGoToHeading, heading, rotator::kMaxGoToHeading);
    // A newer target replaces one still waiting for the line.
    return sendCommand(rotator::GoToCheckDigit(clamped), SerialLink::QueueRule::ReplaceSameKind);
}

bool RotatorSession::turnAnticlockwise()
{
    return sendCommand(rotator::buildCommand(rotator::Command::Anticlockwise));
}

bool RotatorSession::turnClockwise()
{
    return sendCommand(rotator::buildCommand(rotator::Command::Clockwise));
}

bool RotatorSession::stop()
{
    return sendCommand(rotator::buildCommand(rotator::Command::Stop));
}

bool RotatorSession::switchModemPower(bool on)
{
    return sendCommand(
        rotator::buildCommand(on ? rotator::Command::PowerOn : rotator::Command::PowerOff));
}

void RotatorSession::holdPolling(bool held)
{
    if (held)
        m_pollTimer.stop();
    else if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

bool RotatorSession::sendCommand(const QByteArray &command, SerialLink::QueueRule rule)
{
    m_pollTimer.stop();
    const bool queued = m_link.write(command, rule);
    // A refused command leaves polling as it was stopped; the next command or
    // port selection starts it again.
    if (queued)
        m_pollTimer.start();
    return queued;
}

void RotatorSession::poll()
{
    // A poll never waits behind another write: on a line that does not drain
    // it would only pile up.
    if (m_link.isOpen() && !m_link.isWritePending())
        m_link.write(rotator::buildCommand(rotator::Command::Poll));
}

void RotatorSession::takeChunk(const QByteArray &chunk)
{
    const QString text = rotator::replyTextOf(chunk);
    const RotatorState::Update update = m_state.takeReply(text);
    if (update.modemChanged)
        Q_EMIT modemPowerChanged(m_state.modemOn);
    if (update.headingGiven)
        Q_EMIT headingChanged(m_state.currentHeading);
    if (update.headingTextGiven)
        Q_EMIT headingTextChanged(m_state.replyText);
    Q_EMIT replyReceived(text);
}

void RotatorSession::setLinkState(LinkState state)
{
    if (state == m_linkState)
        return;
    m_linkState = state;
    Q_EMIT linkStateChanged(state);
}
