/*
 * Takes rotor messages from a UDP socket and turns those it accepts into a stop or a go-to for the
 * rotator. readDatagrams() notes the sender and passes the bytes to take(), which parses them,
 * checks the rotor name, gives the command and logs the outcome. Refusals go through logRefusal(),
 * which asks m_refusals whether the sender may have another line; what is held back is told later
 * by tellHeldRefusals(), from a single-shot timer. m_senderAddress links these steps and has to be
 * set before anything is refused.
 */
#include "net/N1mmReceiver.h"

#include "net/LogText.h"
#include "rotator/Rotator.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>

Q_LOGGING_CATEGORY(lcN1mm, "ombrel.n1mm", QtWarningMsg)

using namespace net::n1mm;

namespace {

QString reasonText(RefusalReason reason)
{
    // With no default case, a compiler that checks enum switches can point out a reason left
    // without a text.
    switch (reason) {
    case RefusalReason::Oversize:
        return N1mmReceiver::tr("too long for a rotor message");
    case RefusalReason::NotXml:
        return N1mmReceiver::tr("not well-formed XML");
    case RefusalReason::NotRotorMessage:
        return N1mmReceiver::tr("not an N1MMRotor message");
    case RefusalReason::NoAzimuth:
        return N1mmReceiver::tr("neither goazi nor stop");
    case RefusalReason::BadNumber:
        return N1mmReceiver::tr("goazi or offset is not a number");
    case RefusalReason::OutOfRange:
        return N1mmReceiver::tr("goazi or goazi plus offset is outside %1 to %2")
            .arg(kMinAzimuth)
            .arg(kMaxAzimuth);
    }
    return N1mmReceiver::tr("refused");
}

} // namespace

N1mmReceiver::N1mmReceiver(Rotator *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &N1mmReceiver::readDatagrams);
    m_heldRefusalsTimer.setSingleShot(true);
    connect(&m_heldRefusalsTimer, &QTimer::timeout, this, &N1mmReceiver::tellHeldRefusals);
    // elapsed() has no defined value before start(), and refusals are timed by it.
    m_clock.start();
}

void N1mmReceiver::setRefusalLogWindow(std::chrono::milliseconds window)
{
    m_refusals = net::RefusalLog(net::RefusalLog::kLinesPerWindow, window.count());
}

bool N1mmReceiver::listen(const QHostAddress &address, quint16 port)
{
    return m_socket.bind(address, port);
}

void N1mmReceiver::readDatagrams()
{
    // One readyRead may stand for several datagrams and does not come again while they wait
    // unread, so the loop empties the queue.
    while (m_socket.hasPendingDatagrams()) {
        // Asked before the datagram is received: what arrives is cut to kMaxDatagramBytes + 1
        // bytes and no longer shows its full length.
        const qint64 size = m_socket.pendingDatagramSize();
        // One byte more than a message may have shows one that is too long,
        // without taking in all of it.
        const QNetworkDatagram datagram = m_socket.receiveDatagram(kMaxDatagramBytes + 1);
        m_senderAddress = datagram.senderAddress().toString();
        const QString sender =
            QStringLiteral("%1 port %2").arg(m_senderAddress).arg(datagram.senderPort());
        if (size > kMaxDatagramBytes) {
            drop(sender, reasonText(RefusalReason::Oversize));
            continue;
        }
        take(datagram.data(), sender);
    }
}

void N1mmReceiver::take(const QByteArray &datagram, const QString &sender)
{
    RefusalReason reason{};
    const std::optional<RotorMessage> message = parseRotorMessage(datagram, &reason);
    if (!message) {
        drop(sender, reasonText(reason));
        return;
    }
    const QString rotor = net::printableForLog(message->rotor);
    // The name is compared as it was sent; the escaped copy is for the log alone.
    if (!isForRotor(*message, m_rotorName)) {
        ++m_forOtherRotors;
        logRefusal(QtInfoMsg, tr("message from %1 for rotor %2 ignored (this is %3)")
                                  .arg(sender, rotor, net::printableForLog(m_rotorName)));
        return;
    }
    using Outcome = Rotator::CommandOutcome;
    const bool stop = message->kind == RotorMessage::Kind::Stop;
    const angle::AntennaBearing bearing = bearingFor(*message);
    const int heading = bearing.wholeDegrees();
    // The command is given here, once; the switch below logs and counts what came of it. Cases
    // that return do not count as carried out, those that break reach ++m_carriedOut.
    const Outcome outcome =
        stop ? m_session->remoteStop() : m_session->remoteGoTo(bearing, endsOf(*message));
    switch (outcome) {
    case Outcome::NoPort:
        drop(sender, tr("the serial port is not open"));
        return;
    case Outcome::NoParkPosition: // a logger cannot ask to park
        return;
    case Outcome::RefusedSilent:
        drop(sender, tr("go to %1: the controller does not answer").arg(heading));
        return;
    case Outcome::RefusedStalled:
        drop(sender, tr("go to %1: the serial line takes no bytes").arg(heading));
        return;
    // One outcome covers two states of the line, so linkState() picks the wording.
    case Outcome::StopKept:
        qCWarning(lcN1mm).noquote()
            << (m_session->linkState() == Rotator::LinkState::Stalled
                    ? tr("stop from %1 for rotor %2 kept: the serial line takes no bytes; it "
                         "goes out once it does")
                    : tr("stop from %1 for rotor %2 sent, but the controller does not answer"))
                   .arg(sender, rotor);
        break;
    case Outcome::ChangesNothing:
        qCInfo(lcN1mm).noquote() << tr("go to %1 from %2 for rotor %3: the antenna is there or on "
                                       "its way there, nothing sent")
                                        .arg(heading)
                                        .arg(sender, rotor);
        break;
    case Outcome::Sent:
        if (stop) {
            qCInfo(lcN1mm).noquote() << tr("stop from %1 for rotor %2").arg(sender, rotor);
            break;
        }
        qCInfo(lcN1mm).noquote() << tr("go to %1 from %2 for rotor %3 (goazi %4 offset %5 band %6)")
                                        .arg(heading)
                                        .arg(sender, rotor)
                                        .arg(message->azimuth)
                                        .arg(message->offset)
                                        .arg(net::printableForLog(message->band));
        if (message->bidirectional) {
            // Read right after remoteGoTo(), so that it speaks of this go-to. With a bearing of 30
            // degrees and the reciprocal end chosen, the back points to 30 and the front to 210.
            const std::optional<angle::GoToDecision> decision = m_session->lastDecision();
            qCInfo(lcN1mm).noquote()
                << (decision && decision->end == angle::End::Reciprocal
                        ? tr("bidirectional antenna: its back turns to %1, its front to %2, "
                             "which needs less travel")
                              .arg(heading)
                              .arg(bearing.reciprocal().wholeDegrees())
                        : tr("bidirectional antenna: its front turns to %1").arg(heading));
        }
        break;
    }
    ++m_carriedOut;
}

void N1mmReceiver::drop(const QString &sender, const QString &why)
{
    ++m_dropped;
    logRefusal(QtWarningMsg, tr("datagram from %1 ignored: %2").arg(sender, why));
}

// A burst can keep readDatagrams() running past the timer's due time, as the event loop gets no
// turn meanwhile. A remaining time of 0 on an active timer shows that, and the summary is then
// written from here.
void N1mmReceiver::logRefusal(QtMsgType type, const QString &line)
{
    // A window that has ended is told before a new one opens.
    if (m_heldRefusalsTimer.isActive() && m_heldRefusalsTimer.remainingTime() == 0)
        tellHeldRefusals();
    // False means the line was held back, so a timer has to run that will tell of it; one already
    // running is left as it is.
    if (!m_refusals.take(m_senderAddress, m_clock.elapsed())) {
        if (!m_heldRefusalsTimer.isActive())
            armHeldRefusalsTimer();
        return;
    }
    if (type == QtInfoMsg)
        qCInfo(lcN1mm).noquote() << line;
    else
        qCWarning(lcN1mm).noquote() << line;
}

void N1mmReceiver::tellHeldRefusals()
{
    // Rounded up to whole seconds and at least 1: 60000 ms gives 60, 1500 gives 2, 200 gives 1.
    const qint64 windowSeconds = qMax<qint64>(1, (m_refusals.windowMs() + 999) / 1000);
    for (const net::RefusalLog::Held &held : m_refusals.ended(m_clock.elapsed())) {
        const QString from = held.sender.isEmpty() ? tr("other senders") : held.sender;
        qCWarning(lcN1mm).noquote()
            << tr("%1 more datagrams from %2 ignored in the last %3 s, not logged one by one")
                   .arg(held.count)
                   .arg(from)
                   .arg(windowSeconds);
    }
    // Other windows may still hold refusals back, so the single-shot timer is set again for the
    // next end, or stopped if there is none.
    armHeldRefusalsTimer();
}

// nextEnd() is a time on m_clock, while QTimer wants a delay from now: an end at 60000 with the
// clock at 45000 gives 15000 ms. An end already past gives 0, which fires once the event loop gets
// its turn.
void N1mmReceiver::armHeldRefusalsTimer()
{
    // Runs only while some window holds refusals back: an idle receiver
    // wakes for nothing.
    if (const std::optional<qint64> next = m_refusals.nextEnd())
        m_heldRefusalsTimer.start(int(qMax<qint64>(0, *next - m_clock.elapsed())));
    else
        m_heldRefusalsTimer.stop();
}
