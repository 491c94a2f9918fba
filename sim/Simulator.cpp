/*
 * Runs the controller model in real time on a link. Received bytes first bring the antenna up to
 * date, then go through the model, and each resulting command is logged and acted on: motion
 * commands start a tick timer, and polls queue a reply with a due time. Replies pass through one
 * queue in order, and noise is sent only while that queue is empty. The run ends with finished(),
 * carrying 0 after a planned close and 1 after a lost line.
 */
#include "sim/Simulator.h"

#include "sim/SimLog.h"

#include <algorithm>

namespace sim {

namespace {

using Verdict = ControllerModel::Verdict;

} // namespace

// The link is held by reference and must outlive this object. Nothing is timed yet apart from the
// clock that due times are measured on; start() sets the noise and closing timers going.
Simulator::Simulator(const SimOptions &options, SimLink &link, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_link(link)
    , m_model(options.speed, options.heading, options.modemOn)
    , m_noise(options.noiseBytes, options.noiseSeed)
{
    m_clock.start();
    m_motionTimer.setInterval(kMotionTickMs);
    m_motionTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_motionTimer, &QTimer::timeout, this, &Simulator::catchUp);
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_sendTimer, &QTimer::timeout, this, &Simulator::sendDue);
    m_noiseTimer.setSingleShot(true);
    connect(&m_noiseTimer, &QTimer::timeout, this, &Simulator::sendNoise);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_closeTimer, &QTimer::timeout, this, &Simulator::closeLine);

    connect(&m_link, &SimLink::received, this, &Simulator::onReceived);
    // The link has already closed itself here, so only the timers are stopped, to keep them from
    // writing to it or ending the run a second time.
    connect(&m_link, &SimLink::lost, this, [this](const QString &reason) {
        logEvent("lost " + escapeBytes(reason.toUtf8()));
        m_motionTimer.stop();
        m_sendTimer.stop();
        m_noiseTimer.stop();
        m_closeTimer.stop();
        Q_EMIT finished(1);
    });
}

void Simulator::start()
{
    logEvent("start heading " + headingText() + " modem " + (m_model.modemOn() ? "on" : "off") +
             " speed " + QByteArray::number(m_model.speed()));
    if (!m_noise.done()) {
        logEvent("noise-seed " + QByteArray::number(m_options.noiseSeed));
        m_noiseTimer.start(m_noise.nextPauseMs());
    }
    // Zero is a valid time and closes the line as soon as the event loop runs.
    if (m_options.closeAfterMs >= 0)
        m_closeTimer.start(m_options.closeAfterMs);
}

QByteArray Simulator::headingText() const
{
    return QByteArray::number(m_model.reportedHeading());
}

void Simulator::onReceived(const QByteArray &bytes)
{
    // Bring the antenna up to date first, so a poll or a stop sees where it is now.
    catchUp();
    const QList<ControllerModel::Command> commands = m_model.receive(bytes);
    for (const ControllerModel::Command &command : commands)
        handle(command);
}

// The model has already carried the command out; what is left is the log, the timers and the
// reply.
void Simulator::handle(const ControllerModel::Command &command)
{
    const QByteArray text = escapeBytes(command.text);
    logEvent(text.isEmpty() ? QByteArray("rx") : "rx " + text);

    switch (command.verdict) {
    case Verdict::Poll:
        ++m_polls;
        // With a limit of 2 the first two polls are answered and the third and later ones only
        // logged; with 0 none is answered. Other commands keep working during the silence.
        if (m_options.silentAfterPolls >= 0 && m_polls > m_options.silentAfterPolls)
            logEvent("ignored silent " + text);
        else
            queueReply(command.reply);
        break;
    case Verdict::Anticlockwise:
        logEvent("turn anticlockwise from " + headingText());
        startMotion();
        break;
    case Verdict::Clockwise:
        logEvent("turn clockwise from " + headingText());
        startMotion();
        break;
    case Verdict::GoTo:
        logEvent("goto " + QByteArray::number(m_model.target()) + " from " + headingText());
        startMotion();
        break;
    case Verdict::Stop:
        m_motionTimer.stop();
        logEvent("stop at " + headingText());
        break;
    case Verdict::PowerOn:
        logEvent("modem on");
        break;
    case Verdict::PowerOff:
        logEvent("modem off");
        break;
    case Verdict::WrongCheckDigit:
    case Verdict::HeadingOutOfRange:
    case Verdict::Unknown:
        logEvent(QByteArray("ignored ") + ControllerModel::verdictName(command.verdict) +
                 (text.isEmpty() ? QByteArray() : " " + text));
        break;
    }
}

void Simulator::startMotion()
{
    // The tick clock starts afresh only from standstill, so idle time is not counted as movement.
    // During a turn it keeps running, and a new direction applies from the catchUp() made just
    // before the command.
    if (!m_motionTimer.isActive()) {
        m_sinceMotionTick.start();
        m_motionTimer.start();
    }
}

void Simulator::catchUp()
{
    if (!m_motionTimer.isActive())
        return;
    // restart() returns the time since the last call and begins the next span, so the movement
    // follows real time even when ticks come late.
    switch (m_model.advance(m_sinceMotionTick.restart())) {
    case ControllerModel::Halt::EndStop:
        logEvent("end-stop at " + headingText());
        break;
    case ControllerModel::Halt::Target:
        logEvent("arrived at " + headingText());
        break;
    case ControllerModel::Halt::None:
        break;
    }
    if (m_model.motion() == ControllerModel::Motion::Still)
        m_motionTimer.stop();
}

// With a delay of 200 and a split pause of 300, a poll at 1000 is answered at 1200 and 1500. A
// second poll at 1050 would be due at 1250 but is held until 1500, so its pieces cannot slip
// between those of the first.
void Simulator::queueReply(const QByteArray &reply)
{
    // Replies leave in the order their polls came, however late.
    const qint64 first = std::max(m_clock.elapsed() + m_options.replyDelayMs, m_lastDue);
    // With a split at 3, "+1045" and its carriage return leave as "+10" and "45" with the carriage
    // return. A reply no longer than the split point goes out whole.
    if (m_options.splitPauseMs > 0 && reply.size() > m_options.splitAt) {
        m_outgoing.push_back({first, reply.left(m_options.splitAt)});
        m_outgoing.push_back({first + m_options.splitPauseMs, reply.mid(m_options.splitAt)});
        m_lastDue = first + m_options.splitPauseMs;
    } else {
        m_outgoing.push_back({first, reply});
        m_lastDue = first;
    }
    // Sends at once when no delay applies, and otherwise arms the timer.
    sendDue();
}

// Sends everything that is due and arms the timer for the next entry. Due times never decrease
// along the queue, so looking at the front is enough.
void Simulator::sendDue()
{
    const qint64 now = m_clock.elapsed();
    while (!m_outgoing.empty() && m_outgoing.front().due <= now) {
        const QByteArray bytes = m_outgoing.front().bytes;
        m_outgoing.pop_front();
        m_link.write(bytes);
        logEvent("tx " + escapeBytes(bytes));
    }
    if (!m_outgoing.empty())
        m_sendTimer.start(int(m_outgoing.front().due - now));
}

void Simulator::sendNoise()
{
    // Noise goes between replies, never into the middle of one.
    if (m_outgoing.empty()) {
        const QByteArray burst = m_noise.nextBurst();
        m_link.write(burst);
        logEvent("noise " + escapeBytes(burst));
        if (m_noise.done())
            logEvent("noise-done " + QByteArray::number(m_options.noiseBytes));
    }
    if (!m_noise.done())
        m_noiseTimer.start(m_noise.nextPauseMs());
}

void Simulator::closeLine()
{
    logEvent("close");
    // The timers stop and the queue is emptied before the link closes, so nothing is sent
    // afterwards and waiting replies are discarded.
    m_motionTimer.stop();
    m_sendTimer.stop();
    m_noiseTimer.stop();
    m_outgoing.clear();
    m_link.close();
    Q_EMIT finished(0);
}

} // namespace sim
