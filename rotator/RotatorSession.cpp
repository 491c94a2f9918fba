#include "rotator/RotatorSession.h"

#include "rotator/ControlChars.h"
#include "rotator/RotatorProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcSession, "ombrel.session", QtWarningMsg)

namespace {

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
    : RotatorSession(LinkTimings{}, parent)
{
}

RotatorSession::RotatorSession(const LinkTimings &timings, QObject *parent)
    : Rotator(parent)
    , m_link(this)
    , m_rules(timings)
{
    m_clock.start();
    // Never early, so a wake-up finds what it was set for due.
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    m_wakeTimer.setSingleShot(true);
    connect(&m_wakeTimer, &QTimer::timeout, this, &RotatorSession::wake);
    connect(&m_link, &SerialLink::received, this, &RotatorSession::takeChunk);
    connect(&m_link, &SerialLink::closed, this, [this] {
        m_rules.linkClosed();
        settleUnsent(m_link.portPath());
        settle();
    });
    connect(&m_link, &SerialLink::lost, this, &RotatorSession::onLost);
    connect(&m_link, &SerialLink::deviceReturned, this, &RotatorSession::onDeviceReturned);
    connect(&m_link, &SerialLink::writeStarted, this, [this](qsizetype bytes) {
        m_rules.writeStarted(now(), bytes);
        // The period counts from the end of the millisecond the poll went out
        // in: the next one, due on a whole millisecond, is then never even a
        // fraction of one early.
        if (m_link.commandBeingWritten() == rotator::buildCommand(rotator::Command::Poll))
            m_rules.pollStarted(nowRoundedUp());
        settle();
    });
    connect(&m_link, &SerialLink::written, this, [this](qsizetype nextBytes) {
        m_rules.written(now(), nextBytes);
        settle();
    });
    connect(&m_link, &SerialLink::errorOccurred, this, [this](const LinkError &error) {
        // A reopen nobody asked for fails without a box; the label says it waits.
        if (m_reopening) {
            Q_EMIT reopenFailed(error);
            return;
        }
        Q_EMIT errorOccurred(error);
    });
}

RotatorCapabilities RotatorSession::capabilities() const
{
    RotatorCapabilities capabilities;
    capabilities.minAzimuth = -180.0;
    capabilities.maxAzimuth = 540.0;
    capabilities.hasPowerSwitch = true;
    return capabilities;
}

int RotatorSession::msUntilNextPoll() const
{
    const std::optional<qint64> due = m_rules.nextPollAt();
    return due ? int(qMax<qint64>(0, *due - now())) : -1;
}

bool RotatorSession::openPort(const QString &path)
{
    if (!m_link.open(path, kControllerLine))
        return false;
    takeOpen(path, true);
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
    m_rules.closedByOperator();
    m_link.close();
    settle();
}

void RotatorSession::setAntennaSettings(const angle::AntennaSettings &settings)
{
    const bool offsetChanged = settings.offset != m_steering.settings().offset;
    m_steering.setSettings(settings);
    m_rules.setTravel(settings.travel);
    if (!offsetChanged)
        return;
    // The antenna has not moved, but where it points reads otherwise now.
    if (const std::optional<angle::AntennaBearing> now = bearing())
        Q_EMIT headingChanged(*now);
    publishTarget(true);
}

std::optional<angle::AntennaBearing> RotatorSession::bearing() const
{
    if (const std::optional<angle::TravelPosition> position = m_rules.position())
        return m_steering.bearingOf(*position);
    return std::nullopt;
}

std::optional<angle::AntennaBearing> RotatorSession::target() const
{
    if (const std::optional<angle::GoToHeading> goTo = m_rules.target())
        return m_steering.bearingOf(*goTo);
    return std::nullopt;
}

bool RotatorSession::goTo(angle::AntennaBearing target)
{
    return give(rotator::Command::GoTo, Source::Operator, angle::GoToAsk::once(target)) !=
           CommandOutcome::NoPort;
}

bool RotatorSession::park()
{
    const std::optional<angle::GoToAsk> ask = m_steering.parkAsk();
    if (!ask)
        return false;
    return give(rotator::Command::GoTo, Source::Operator, ask) != CommandOutcome::NoPort;
}

bool RotatorSession::turnAnticlockwise()
{
    return give(rotator::Command::Anticlockwise, Source::Operator) != CommandOutcome::NoPort;
}

bool RotatorSession::turnClockwise()
{
    return give(rotator::Command::Clockwise, Source::Operator) != CommandOutcome::NoPort;
}

bool RotatorSession::stop()
{
    return give(rotator::Command::Stop, Source::Operator) != CommandOutcome::NoPort;
}

bool RotatorSession::switchModemPower(bool on)
{
    return give(on ? rotator::Command::PowerOn : rotator::Command::PowerOff, Source::Operator) !=
           CommandOutcome::NoPort;
}

RotatorSession::CommandOutcome RotatorSession::remoteGoTo(angle::AntennaBearing target,
                                                          angle::Ends ends,
                                                          std::optional<double> /*elevation*/)
{
    return give(rotator::Command::GoTo, Source::Remote, angle::GoToAsk::streamed(target, ends));
}

RotatorSession::CommandOutcome RotatorSession::remotePark()
{
    const std::optional<angle::GoToAsk> ask = m_steering.parkAsk();
    if (!ask)
        return CommandOutcome::NoParkPosition;
    return give(rotator::Command::GoTo, Source::Remote, ask);
}

RotatorSession::CommandOutcome RotatorSession::remoteTurnAnticlockwise()
{
    return give(rotator::Command::Anticlockwise, Source::Remote);
}

RotatorSession::CommandOutcome RotatorSession::remoteTurnClockwise()
{
    return give(rotator::Command::Clockwise, Source::Remote);
}

RotatorSession::CommandOutcome RotatorSession::remoteStop()
{
    return give(rotator::Command::Stop, Source::Remote);
}

void RotatorSession::holdPolling(bool held)
{
    m_rules.holdPolling(now(), held);
    settle();
}

RotatorSession::CommandOutcome RotatorSession::give(rotator::Command command, Source source,
                                                    std::optional<angle::GoToAsk> ask)
{
    const bool open = m_link.isOpen() && m_rules.isOpen();
    // A command with no port is the operator's error to see; a remote
    // client is answered and nothing more.
    if (!open && source == Source::Remote)
        return CommandOutcome::NoPort;

    const LinkState state = m_rules.linkState();
    const bool silent = state == LinkState::NoReply;
    const bool stalled = state == LinkState::Stalled;
    const bool moves = command == rotator::Command::GoTo ||
                       command == rotator::Command::Anticlockwise ||
                       command == rotator::Command::Clockwise;
    if (open && moves && source == Source::Remote && (silent || stalled))
        return stalled ? CommandOutcome::RefusedStalled : CommandOutcome::RefusedSilent;
    std::optional<angle::GoToHeading> goTo;
    if (command == rotator::Command::GoTo) {
        // The one crossing into the controller's frame, and the travel rules.
        const angle::GoToDecision decision = m_steering.decide(*ask, m_rules.travelFacts());
        if (open) {
            m_lastDecision = decision;
            if (m_steering.worthTelling(decision))
                Q_EMIT travelDecided(decision);
            if (!decision.sends())
                return CommandOutcome::ChangesNothing;
        }
        goTo = decision.goTo;
    }

    // A newer go-to replaces one still waiting for the line (SerialLink).
    const bool taken =
        m_link.write(goTo ? rotator::buildGoToCommand(*goTo) : rotator::buildCommand(command));
    m_rules.commandGiven(now(), command, taken, goTo);
    settle();
    if (!taken)
        return CommandOutcome::NoPort;
    if (command == rotator::Command::Stop && (silent || stalled))
        return CommandOutcome::StopKept;
    return CommandOutcome::Sent;
}

void RotatorSession::settleUnsent(const QString &path)
{
    bool motionDropped = false;
    for (const QByteArray &command : m_link.takeUnsentAtEnd()) {
        const std::optional<rotator::Command> which = rotator::commandOf(command);
        if (!which || *which == rotator::Command::Poll)
            continue;
        if (*which == rotator::Command::Stop) {
            // Owed to this controller: written first when its port opens again.
            m_owedStopPath = path;
            qCInfo(lcSession).noquote()
                << tr("%1: a Stop had not reached the line when it ended; it goes out first "
                      "when the port is open again")
                       .arg(path);
            continue;
        }
        // A move or a power switch sent late would surprise whoever gave it.
        motionDropped = motionDropped || *which == rotator::Command::GoTo ||
                        *which == rotator::Command::Anticlockwise ||
                        *which == rotator::Command::Clockwise;
        qCWarning(lcSession).noquote()
            << tr("%1: dropped %2, which had not reached the line when it ended; it is not "
                  "sent later")
                   .arg(path, QString::fromLatin1(command.chopped(1)));
    }
    if (motionDropped)
        m_rules.motionDropped();
}

void RotatorSession::wake()
{
    const LinkRules::Due due = m_rules.wake(now());
    if (due.poll)
        m_rules.pollWritten(m_link.write(rotator::buildCommand(rotator::Command::Poll)));
    settle();
    if (due.reopen)
        reopen();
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
    m_rules.replyTaken(update.headingGiven ? std::optional<int>(m_state.currentHeading)
                                           : std::nullopt,
                       m_link.isOpen());
    publishLink();
    if (update.modemChanged)
        Q_EMIT modemPowerChanged(m_state.modemOn);
    if (update.headingGiven) {
        publishTarget();
        if (const std::optional<angle::AntennaBearing> now = bearing())
            Q_EMIT headingChanged(*now);
    }
    settle();
}

void RotatorSession::takeOpen(const QString &path, bool byOperator)
{
    // Whatever was half received before belongs to the last connection.
    m_replies.reset();
    m_rules.opened(now(), path, byOperator);
    if (!m_owedStopPath.isEmpty()) {
        // A Stop owed to this controller goes before anything else; another
        // controller is not the one it was meant for.
        if (m_owedStopPath == path) {
            qCInfo(lcSession).noquote() << tr("%1: sending the Stop kept for it").arg(path);
            m_rules.commandGiven(now(), rotator::Command::Stop,
                                 m_link.write(rotator::buildCommand(rotator::Command::Stop)));
        }
        m_owedStopPath.clear();
    }
    settle();
}

void RotatorSession::onLost()
{
    const QString path = m_link.portPath();
    settleUnsent(path);
    m_rules.lost(now(), path, pathIdentity(path), QFileInfo::exists(path));
    m_link.awaitReturn(path);
    settle();
}

void RotatorSession::onDeviceReturned()
{
    const QString path = m_rules.awaitedPath();
    if (path.isEmpty())
        return;
    m_rules.pathChanged(now(), pathIdentity(path));
    settle();
}

void RotatorSession::reopen()
{
    const QString path = m_rules.awaitedPath();
    const bool goOn = m_rules.reopenDue(QFileInfo::exists(path), pathIdentity(path));
    // Reopening is said before the attempt, Lost when the path went again.
    settle();
    if (!goOn)
        return;
    m_reopening = true;
    const bool opened = m_link.open(path, kControllerLine);
    m_reopening = false;
    if (opened) {
        qCInfo(lcSession).noquote() << "reopened" << path;
        takeOpen(path, false);
        return;
    }
    m_rules.reopenFailed(now());
    m_link.awaitReturn(path);
    settle();
}

void RotatorSession::settle()
{
    const std::optional<qint64> due = m_rules.nextWake();
    if (due)
        m_wakeTimer.start(int(qMax<qint64>(0, *due - now())));
    else
        m_wakeTimer.stop();
    publishLink();
    publishTarget();
}

void RotatorSession::publishLink()
{
    const bool live = m_rules.isHeadingLive();
    const LinkState state = m_rules.linkState();
    if (live != m_shownLive) {
        m_shownLive = live;
        Q_EMIT headingLiveChanged(live);
    }
    if (state != m_shownState) {
        if (state == LinkState::Stalled)
            qCWarning(lcSession).noquote() << "the line" << m_link.portPath()
                                           << "has taken no bytes in its time limit: stalled";
        else if (m_shownState == LinkState::Stalled)
            qCInfo(lcSession).noquote() << "the line" << m_link.portPath() << "takes bytes again";
        m_shownState = state;
        Q_EMIT linkStateChanged(state);
    }
}

void RotatorSession::publishTarget(bool again)
{
    const std::optional<angle::GoToHeading> goTo = m_rules.target();
    if (goTo == m_shownTarget && !again)
        return;
    m_shownTarget = goTo;
    Q_EMIT targetChanged(target());
}
