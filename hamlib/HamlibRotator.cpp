/*
 * Carries out what m_rules decides: it feeds opens, commands, timer wake-ups and worker results to
 * m_rules together with the current time, and acts on the answers. An open, close or command first
 * tells m_rules, then dispatch() posts at most one call to the worker, then settle() sets the
 * wake-up timer and signals what changed. A result comes back through takeResult(), which
 * interprets it, sends the next call and then tells clients how it ended. Lost serial devices are
 * recognised by an identity of their path, so m_rules can tell a device that came back or changed
 * from one that is merely still there.
 */
#include "hamlib/HamlibRotator.h"

#include "hamlib/HamlibWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcHamlib, "ombrel.hamlib", QtWarningMsg)

namespace {

// How long the rotator's end waits for the worker to close the device.
constexpr int kTeardownWaitMs = 1000;

// Goes up in the destructor when the wait runs out, and down once the abandoned QThread object is
// destroyed.
std::atomic<int> g_workersLeftBehind{0};

LinkTimings hamlibTimings()
{
    // Only the poll interval differs; the other timings keep LinkTimings' defaults.
    LinkTimings timings;
    timings.pollIntervalMs = kHamlibPollIntervalMs;
    return timings;
}

// What is at a path, as far as trying it again goes: the entry itself and
// the device it leads to (a new node, or udev setting its owner and mode,
// changes it). Empty when nothing is there.
QByteArray pathIdentity(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // lstat() looks at the entry itself, so a symbolic link that is replaced counts as a change
    // even if it leads to the same device.
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return {};
    // A link whose target is missing still has an identity: the entry's inode and mode followed by
    // five zeros. That differs from the empty result, and changes again once the target appears.
    struct stat target {};
    if (::stat(name.constData(), &target) != 0)
        target = {};
    QByteArray identity;
    // The space after each number keeps neighbours apart: 12 and 3 must not read the same as 1 and
    // 23.
    for (const quint64 field :
         {quint64(entry.st_ino), quint64(entry.st_mode), quint64(target.st_ino),
          quint64(target.st_rdev), quint64(target.st_uid), quint64(target.st_gid),
          quint64(target.st_mode)})
        identity += QByteArray::number(field) + ' ';
    return identity;
}

} // namespace

HamlibRotator::HamlibRotator(QObject *parent)
    : HamlibRotator(hamlibTimings(), parent)
{
}

// The thread and the worker get no parent: the thread may have to outlive this rotator, and Qt
// does not move an object with a parent to another thread.
HamlibRotator::HamlibRotator(const LinkTimings &timings, QObject *parent)
    : QObject(parent)
    , m_rules(timings)
    , m_thread(new QThread)
    , m_worker(new HamlibWorker)
    , m_pathWatch(this)
{
    qRegisterMetaType<HamlibCallResult>();
    qRegisterMetaType<HamlibPosition>();
    qRegisterMetaType<HamlibCapabilities>();
    qRegisterMetaType<LinkError>();
    m_clock.start();
    // Never early, so a wake-up finds what it was set for due.
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    // settle() works out the next due time afresh whenever something changes, so one shot at a
    // time is enough.
    m_wakeTimer.setSingleShot(true);
    connect(&m_wakeTimer, &QTimer::timeout, this, &HamlibRotator::wake);
    // Only informs the rules and sets the timer again; an attempt to reopen is made from wake(),
    // as for a retry that falls due by time.
    connect(&m_pathWatch, &SerialLink::deviceReturned, this, [this](const QString &path) {
        m_rules.pathChanged(now(), pathIdentity(path));
        settle();
    });

    m_thread->setObjectName(QStringLiteral("hamlib"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // For a thread left behind by the destructor; one that ends in time is
    // deleted there, with this deletion still waiting.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    // The worker emits this on its own thread, so the call is queued and takeResult() runs on the
    // rotator's thread; m_rules therefore needs no lock.
    connect(m_worker, &HamlibWorker::callEnded, this, &HamlibRotator::takeResult);
    m_thread->start();
}

HamlibRotator::~HamlibRotator()
{
    // No result may reach a rotator that is being destroyed. finish() is queued, so it runs only
    // after the call the worker is making now.
    disconnect(m_worker, nullptr, this, nullptr);
    QMetaObject::invokeMethod(m_worker, &HamlibWorker::finish, Qt::QueuedConnection);
    // A QThread may be deleted only once it has stopped running, so the delete depends on this
    // wait having succeeded.
    if (m_thread->wait(QDeadlineTimer(kTeardownWaitMs))) {
        delete m_thread;
        return;
    }
    // Stuck in Hamlib: the thread ends when the call returns, and then frees
    // its worker and itself (with the caller's event loop running).
    qCWarning(lcHamlib).noquote() << linkName() << "still in a Hamlib call: left to finish";
    ++g_workersLeftBehind;
    // The application is the context because this rotator no longer exists when the thread object
    // is destroyed.
    connect(m_thread, &QObject::destroyed, QCoreApplication::instance(),
            [] { --g_workersLeftBehind; });
}

int HamlibRotator::workersLeftBehind()
{
    return g_workersLeftBehind;
}

// A connection in use keeps its own copy of the configuration in m_openConfig. A model missing
// from the catalogue leaves the capabilities as they were and signals nothing.
void HamlibRotator::setConfig(const HamlibConfig &config)
{
    m_config = config;
    if (const HamlibModel *model = HamlibCatalog::installed().find(config.model)) {
        if (model->capabilities != m_capabilities) {
            m_capabilities = model->capabilities;
            Q_EMIT capabilitiesChanged(m_capabilities);
        }
    }
}

QString HamlibRotator::linkName() const
{
    const HamlibModel *model = HamlibCatalog::installed().find(m_config.model);
    if (!model)
        return HamlibCatalog::unknownModelName(m_config.model);
    if (model->port == HamlibModel::Port::None)
        return model->title();
    return m_config.device.isEmpty() ? model->defaultDevice : m_config.device;
}

void HamlibRotator::open()
{
    ask(false);
}

void HamlibRotator::openOrAwait()
{
    ask(true);
}

void HamlibRotator::ask(bool awaitIfFails)
{
    m_pathWatch.stopAwaitingReturn();
    // Copied before the rules are asked, because the Open call may be sent later than this, and
    // isSerial() judges the device by it even after another setConfig().
    m_openConfig = m_config;
    m_rules.openAsked(now(), linkName(), awaitIfFails);
    dispatch();
    settle();
}

void HamlibRotator::close()
{
    m_pathWatch.stopAwaitingReturn();
    m_rules.closeAsked();
    dispatch();
    settle();
}

bool HamlibRotator::goTo(double azimuth, std::optional<double> elevation)
{
    // Dropped before the range check, so an elevation given to an azimuth-only model cannot cause
    // a refusal.
    if (!m_capabilities.hasElevation)
        elevation.reset();
    // One axis out of range refuses the whole go-to; nothing is clamped. The check is skipped
    // while closed or without go-to, so that command() reports that more basic reason instead.
    if (m_rules.isOpen() && m_capabilities.canGoTo &&
        (!m_capabilities.takesAzimuth(azimuth) ||
         (elevation && !m_capabilities.takesElevation(*elevation)))) {
        refuse(LinkError::CommandFailed, LinkError::OutOfRange);
        return false;
    }
    return command(HamlibCall::GoTo, m_capabilities.canGoTo, HamlibPosition{azimuth, elevation});
}

bool HamlibRotator::turnAnticlockwise()
{
    return command(HamlibCall::TurnAnticlockwise, m_capabilities.canTurn);
}

bool HamlibRotator::turnClockwise()
{
    return command(HamlibCall::TurnClockwise, m_capabilities.canTurn);
}

bool HamlibRotator::stop()
{
    return command(HamlibCall::Stop, m_capabilities.canStop);
}

bool HamlibRotator::park()
{
    return command(HamlibCall::Park, m_capabilities.canPark);
}

void HamlibRotator::holdPolling(bool held)
{
    m_rules.holdPolling(now(), held);
    settle();
}

bool HamlibRotator::command(HamlibCall call, bool available, const HamlibPosition &target)
{
    // Availability matters only while open: a closed rotator is reported as RotatorNotOpen, even
    // for a command its model lacks.
    if (m_rules.isOpen() && !available) {
        refuse(LinkError::CommandFailed, LinkError::NotSupported);
        return false;
    }
    const bool taken = m_rules.commandAsked(now(), call, target);
    dispatch();
    settle();
    if (!taken)
        refuse(LinkError::RotatorNotOpen, LinkError::NoReason);
    return taken;
}

void HamlibRotator::refuse(LinkError::Kind kind, LinkError::Reason reason)
{
    LinkError error;
    error.kind = kind;
    error.reason = reason;
    // The rotator as it was opened, even where another is configured since.
    error.path = m_rules.path().isEmpty() ? linkName() : m_rules.path();
    Q_EMIT errorOccurred(error);
}

void HamlibRotator::dispatch()
{
    const std::optional<HamlibCallOrder> order = m_rules.takeNextCall();
    if (!order)
        return;
    // The lambdas below run later on the worker's thread, so they hold copies of the configuration
    // or order and do not touch this rotator.
    HamlibWorker *worker = m_worker;
    switch (order->call) {
    case HamlibCall::Open:
        QMetaObject::invokeMethod(
            worker, [worker, config = m_openConfig] { worker->open(config); },
            Qt::QueuedConnection);
        break;
    case HamlibCall::Close:
        QMetaObject::invokeMethod(worker, &HamlibWorker::close, Qt::QueuedConnection);
        break;
    default:
        QMetaObject::invokeMethod(
            worker, [worker, order = *order] { worker->call(order); }, Qt::QueuedConnection);
        break;
    }
}

void HamlibRotator::takeResult(const HamlibCallResult &result)
{
    const bool failed = result.outcome != HamlibOutcome::Done;
    // The path is examined only after a failure, and before callEnded(), which uses it to judge
    // what the failure means.
    const DevicePresence presence = failed ? presenceOf(m_rules.path()) : DevicePresence{};
    const HamlibLinkRules::Ended ended = m_rules.callEnded(
        now(), result.outcome,
        failed ? std::nullopt : std::optional<HamlibPosition>(result.position), presence);
    using Ended = HamlibLinkRules::Ended;
    const bool openNow = ended == Ended::Opened || ended == Ended::Reopened;
    if (openNow)
        m_pathWatch.stopAwaitingReturn();
    else if (ended == Ended::OpenFailed || ended == Ended::ReopenFailed || ended == Ended::Lost)
        watchPath();
    if (ended == Ended::Reopened)
        qCInfo(lcHamlib).noquote() << "reopened" << m_rules.path();
    if (ended == Ended::Lost)
        qCWarning(lcHamlib).noquote() << m_rules.path() << "went away; waiting for it";
    // Capabilities are taken only from a successful open or reopen; those in other results are
    // ignored.
    const bool capabilitiesChange = openNow && result.capabilities != m_capabilities;
    if (capabilitiesChange)
        m_capabilities = result.capabilities;
    // Stored before settle(), so a slot told that the position is live already reads the new one.
    if (ended == Ended::Polled) {
        m_position = result.position;
        m_hasPosition = true;
    }
    // Everything settled and the next call on its way before any client
    // hears of it: a slot may well open a box and run a loop of its own.
    settle();
    dispatch();

    if (capabilitiesChange)
        Q_EMIT capabilitiesChanged(m_capabilities);
    switch (ended) {
    case Ended::Opened:
        Q_EMIT opened();
        break;
    case Ended::OpenFailed:
        Q_EMIT errorOccurred(result.error);
        break;
    case Ended::ReopenFailed:
        Q_EMIT reopenFailed(result.error);
        break;
    case Ended::Polled:
        Q_EMIT positionChanged(m_position);
        break;
    case Ended::CommandFailed:
        Q_EMIT commandFailed(result.error);
        break;
    // These have no signal of their own; settle() has already announced whatever link state,
    // liveness or target they changed.
    case Ended::Reopened:
    case Ended::Lost:
    case Ended::Unanswered:
    case Ended::CommandDone:
    case Ended::Closed:
    case Ended::Stale:
        break;
    }
}

void HamlibRotator::wake()
{
    const LinkRules::Due due = m_rules.wake(now());
    if (due.reopen)
        reopen();
    dispatch();
    settle();
}

void HamlibRotator::reopen()
{
    const QString path = m_rules.awaitedPath();
    // Refused when the device is not worth trying now; the Open call of an accepted attempt is
    // sent by the dispatch() in wake().
    if (!m_rules.reopenDue(presenceOf(path)))
        watchPath(); // gone again: wait for it
}

void HamlibRotator::watchPath()
{
    const QString path = m_rules.awaitedPath();
    if (isSerial() && !path.isEmpty())
        m_pathWatch.awaitReturn(path);
}

DevicePresence HamlibRotator::presenceOf(const QString &path) const
{
    // A network rotator is always "there": only trying tells.
    if (!isSerial())
        return {};
    DevicePresence presence;
    presence.exists = QFileInfo::exists(path);
    presence.identity = pathIdentity(path);
    return presence;
}

bool HamlibRotator::isSerial() const
{
    const HamlibModel *model = HamlibCatalog::installed().find(m_openConfig.model);
    return model && model->port == HamlibModel::Port::Serial;
}

// Called after each change to the rules. An overdue time is raised to zero: due at 5000 with the
// clock at 5020 fires at once instead of passing -20 to the timer.
void HamlibRotator::settle()
{
    const std::optional<qint64> due = m_rules.nextWake();
    if (due)
        m_wakeTimer.start(int(qMax<qint64>(0, *due - now())));
    else
        m_wakeTimer.stop();

    const bool live = m_rules.isPositionLive();
    const LinkState state = m_rules.linkState();
    const std::optional<HamlibPosition> target = m_rules.target();
    // Each shown value is updated before its signal, so a slot that calls back into the rotator
    // and reaches settle() again does not announce the same change twice.
    if (live != m_shownLive) {
        m_shownLive = live;
        Q_EMIT positionLiveChanged(live);
    }
    if (state != m_shownState) {
        m_shownState = state;
        Q_EMIT linkStateChanged(state);
    }
    if (target != m_shownTarget) {
        m_shownTarget = target;
        Q_EMIT targetChanged(target);
    }
}
