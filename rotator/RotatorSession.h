#pragma once

#include "rotator/RotatorState.h"
#include "rotator/SerialLink.h"

#include <QObject>
#include <QString>
#include <QTimer>

// One rotator behind one serial line, and everything the panel knows of it.
//
// Data flows port -> SerialLink -> RotatorSession -> its clients: the link
// hands over received chunks; the session turns each into reply text,
// decodes it (rotator/RotatorProtocol) and says what changed through its
// signals. Clients (the main window, a network server) send commands through
// its slots and never touch the link. The session polls every 2000 ms while a
// port is open; each command restarts that period, so the next poll comes a
// full period after it. Nothing leaves it as an exception or a message box:
// failures come out of errorOccurred() and the caller decides how to show them.
class RotatorSession : public QObject {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 2000;

    enum class LinkState {
        Closed,    // no port, or closed by the operator
        Connected, // open, polling
        Lost,      // the line went away by itself; nothing is sent until it is opened again
    };
    Q_ENUM(LinkState)

    explicit RotatorSession(QObject *parent = nullptr);

    LinkState linkState() const { return m_linkState; }
    bool isConnected() const { return m_linkState == LinkState::Connected; }
    // The path last opened or tried; empty before any.
    QString portPath() const { return m_link.portPath(); }

    // Degrees clockwise from north: 0 until a reply has given a heading,
    // then 1..360 (360 is north).
    quint16 currentHeading() const { return m_state.currentHeading; }
    bool modemOn() const { return m_state.modemOn; }
    // The heading text of the last decoded reply (at most three characters),
    // empty when the last chunk held no reply.
    QString replyText() const { return m_state.replyText; }

    bool isPolling() const { return m_pollTimer.isActive(); }
    int pollInterval() const { return m_pollTimer.interval(); }
    // -1 while not polling.
    int msUntilNextPoll() const { return m_pollTimer.remainingTime(); }

    // For the benchmarks and tests that look at the line itself.
    SerialLink &link() { return m_link; }

public Q_SLOTS:
    // Opens path with the controller's line settings and starts polling.
    // False when it cannot be opened (errorOccurred() says why).
    bool openPort(const QString &path);
    // Stops polling and closes the port.
    void closePort();

    // The antenna commands. Each goes out as soon as the line takes it (after
    // the chunk being handled, if any) and restarts the poll period; each is
    // false, with errorOccurred(), when no port is open. heading is clamped
    // to 0..359.
    bool goTo(int heading);
    bool turnAnticlockwise();
    bool turnClockwise();
    bool stop();
    bool switchModemPower(bool on);

    // Held: no polls (while the operator types the power password). Released:
    // polling runs again; a command releases it as well.
    void holdPolling(bool held);

Q_SIGNALS:
    void linkStateChanged(RotatorSession::LinkState state);
    // A reply gave a heading (1..360), whether or not it differs from the last.
    void headingChanged(quint16 heading);
    // A reply carried a heading text of exactly three characters, as the
    // controller sent it (for example "045").
    void headingTextChanged(const QString &text);
    void modemPowerChanged(bool on);
    // Every received chunk, as reply text, after the state above was updated.
    void replyReceived(const QString &replyText);
    void errorOccurred(const QString &message);

private:
    void poll();
    void takeChunk(const QByteArray &chunk);
    bool sendCommand(const QByteArray &command,
                     SerialLink::QueueRule rule = SerialLink::QueueRule::Append);
    void setLinkState(LinkState state);

    SerialLink m_link;
    QTimer m_pollTimer;
    LinkState m_linkState = LinkState::Closed;
    RotatorState m_state;
};
