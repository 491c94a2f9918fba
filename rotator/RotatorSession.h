#pragma once

#include "angle/AntennaSettings.h"
#include "angle/Steering.h"
#include "rotator/LinkRules.h"
#include "rotator/ReplyAssembler.h"
#include "rotator/Rotator.h"
#include "rotator/RotatorProtocol.h"
#include "rotator/RotatorState.h"
#include "rotator/SerialLink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// One rotator behind one serial line, and everything the panel knows of it.
//
// Data flows port -> SerialLink -> RotatorSession -> its clients: the link
// hands over received chunks; the session joins their bytes into whole
// replies (rotator/ReplyAssembler: a "+" starts one, a CR or its eighth byte
// ends it, however the line cut it), decodes each (rotator/RotatorProtocol)
// and says what changed through its signals. A chunk that completes no reply
// changes nothing. Clients (the main window, a network server) send commands
// through its slots and never touch the link, which takes only the seven
// well-formed commands and keeps its queue bounded. Nothing leaves it as an
// exception, a message box or a sentence: failures come out of errorOccurred()
// as LinkError values, and the caller decides how to word and show them.
//
// What the link's events mean is decided by rotator/LinkRules, without a
// clock of its own: when to poll (every 2000 ms while a port is open; a
// command restarts the period, but commands less than a period apart restart
// it only once), when the controller counts as not answering (NoReply after
// three polls without a decoded reply), when the line is Stalled, when a lost
// port is tried again, when a go-to has arrived. The session feeds it the
// link's events with the time, does what it says is due (a poll, a reopen),
// wakes it with one timer, and turns what changed into signals; so every
// client shows the same. A line that goes away by itself is Lost, and when
// its device path comes back the session reopens it (Reopening), with the
// same line settings, and polls again. A port closed through closePort() is
// never reopened by itself.
//
// The heading is live only while it stands for the antenna now: a reply of
// this connection gave it and the controller answers. Clients show or serve
// a heading that is not live as such, never as current.
//
// Two frames meet here, once (angle::Steering, with the antenna's settings):
// the controller and the line speak its own (replies of 1..360, go-tos of
// 0..359), and everything the session's clients see and ask for is the
// antenna's (the controller's heading plus the calibration offset): the
// heading, the target, the bearings of go-tos and the park position.
//
// Commands are decided here once, for every client. A go-to becomes the
// controller's go-to with the least travel (angle::Travel: the end stop, the
// swing allowance for streamed targets, either end of a bidirectional
// antenna); one within the threshold of the go-to on its way, or of where the
// antenna stands, sends nothing, whoever gives it; the link paces the rest,
// one command on the line at a time, the newest go-to replacing one that
// waits. The operator's buttons always reach the line while a port is open
// (the link state says when the controller is silent or the line stalled);
// a program steering from afar (rotctld, N1MM) is refused a go-to or turn
// then, so nothing it asked for moves the antenna late, while its Stop is
// still handed over. A Stop the line had not wholly taken when the connection
// ended is owed to that port: it goes out first the next time the same path
// is opened, by the session itself or by the operator ("Close port" and
// "Select port" included), and another port opened meanwhile forgets it. A
// go-to, turn or power command that had not reached the line is dropped with
// a log line, never sent late.
//
// It is the panel's Rotator of this controller's kind (rotator/Rotator.h),
// and the one with the modem's power switch (ModemPowerSwitch).
class RotatorSession : public Rotator, public ModemPowerSwitch {
    Q_OBJECT

public:
    explicit RotatorSession(QObject *parent = nullptr);
    // With other timings than the controller's (tests use short ones).
    explicit RotatorSession(const LinkTimings &timings, QObject *parent = nullptr);

    const LinkTimings &timings() const { return m_rules.timings(); }

    // Any bearing, as trackers write them for any rotator (-180..540): the
    // session finds the travel to it. No elevation axis; the modem's switch.
    RotatorCapabilities capabilities() const override;
    ModemPowerSwitch *powerSwitch() override { return this; }

    LinkState linkState() const override { return m_rules.linkState(); }
    // The port is open (whether or not the controller answers or the line
    // drains): commands are taken.
    bool isConnected() const override { return m_rules.isOpen(); }
    // The path last opened or tried; empty before any.
    QString portPath() const override { return m_link.portPath(); }
    // The lost port being waited for; empty unless Lost or Reopening.
    QString recoveringPath() const override { return m_rules.awaitedPath(); }

    // The antenna's settings in use (the defaults until told).
    const angle::AntennaSettings &antennaSettings() const override { return m_steering.settings(); }

    // Where the antenna points, in its own frame; none until a reply has
    // given a heading (and after another port was selected, until its own).
    std::optional<angle::AntennaBearing> bearing() const override;
    // The heading the controller reported last, in its own frame: 0 until a
    // reply has given one, then 1..360 (360 is north). For what looks at
    // the line itself; clients go by bearing().
    quint16 reportedHeading() const { return m_state.currentHeading; }
    bool modemOn() const override { return m_state.modemOn; }
    // The heading stands for the antenna now: a reply of this connection has
    // given it and the controller still answers. False before the first
    // reply after an open or reopen, once three polls in a row went
    // unanswered (NoReply, or a Stalled line that long), and with no port
    // open; currentHeading() then only says where it was last seen.
    bool isHeadingLive() const override { return m_rules.isHeadingLive(); }
    // The heading text of the last decoded reply (at most three characters);
    // empty before any. What the line said, not what is shown.
    QString replyText() const { return m_state.replyText; }

    // Where the last go-to sends the antenna, in its own frame, until it
    // arrives, a stop or turn command is given, or the port is closed.
    std::optional<angle::AntennaBearing> target() const override;
    // The controller's go-to on its way, in its own frame.
    std::optional<angle::GoToHeading> goToOnItsWay() const { return m_rules.target(); }
    // What the last go-to asked for became (sent or not).
    std::optional<angle::GoToDecision> lastDecision() const override { return m_lastDecision; }

    bool isPolling() const { return m_rules.isPolling(); }
    int pollInterval() const { return m_rules.timings().pollIntervalMs; }
    // -1 while not polling.
    int msUntilNextPoll() const;
    // Polls in a row that got no decoded reply so far.
    int missedPolls() const { return m_rules.missedPolls(); }

    // For the benchmarks and tests that look at the line itself.
    SerialLink &link() { return m_link; }

public Q_SLOTS:
    // The antenna's settings from now on: the offset, the park position and
    // the travel rules. The heading and the target are told again in the new
    // frame.
    void setAntennaSettings(const angle::AntennaSettings &settings) override;

    // Opens path with the controller's line settings and starts polling.
    // False when it cannot be opened (errorOccurred() says why).
    bool openPort(const QString &path) override;
    // As openPort(); when path cannot be opened now, the session waits for it
    // as for a lost port (Lost, then reopened once it is there), after
    // errorOccurred() has said why. For a panel that must come up by itself.
    bool openOrAwaitPort(const QString &path) override;
    // Stops polling and closes the port; ends the wait for a lost one.
    void closePort() override;

    // The operator's commands. Each goes out as soon as the line takes it
    // (after the chunk being handled, if any, and once the command before it
    // has left) and restarts the poll period (unless the command before it
    // came less than a period earlier); each is false, with errorOccurred(),
    // when no port is open. A go-to goes to that bearing of the antenna's
    // frame, the long way round if need be; one that changes nothing is true
    // and sends nothing. Park goes to the park position as a go-to (false,
    // sending nothing, without one). On a line that does not
    // drain, a Stop goes before the go-to or turn still waiting and cancels
    // it, and the newest go-to or turn replaces an older one that waits
    // (SerialLink says how).
    bool goTo(angle::AntennaBearing target) override;
    bool park() override;
    bool turnAnticlockwise() override;
    bool turnClockwise() override;
    bool stop() override;
    bool switchModemPower(bool on) override;

    // The same for a program steering from afar: never errorOccurred() (the
    // window would show it in a box), and refused go-tos and turns while the
    // controller is silent or the line stalled. Their go-tos are streams of
    // targets, which may wait at the end stop within the swing allowance,
    // and may turn either end of a bidirectional antenna to the target.
    // The modem's power has none. The controller has no elevation axis.
    CommandOutcome remoteGoTo(angle::AntennaBearing target, angle::Ends ends = angle::Ends::One,
                              std::optional<double> elevation = std::nullopt) override;
    // To the park position, as the operator's Park.
    CommandOutcome remotePark() override;
    CommandOutcome remoteTurnAnticlockwise() override;
    CommandOutcome remoteTurnClockwise() override;
    CommandOutcome remoteStop() override;

    // Held: no polls (while the operator types the power password). Released:
    // polling runs again; a command or selecting a port releases it as well.
    void holdPolling(bool held) override;

private:
    enum class Source { Operator, Remote };

    CommandOutcome give(rotator::Command command, Source source,
                        std::optional<angle::GoToAsk> ask = std::nullopt);
    // What the line had not taken when the connection to path ended.
    void settleUnsent(const QString &path);
    void takeChunk(const QByteArray &chunk);
    void takeReply(const QString &replyText);
    void takeOpen(const QString &path, bool byOperator);
    void onLost();
    void onDeviceReturned();
    void reopen();
    void wake();
    qint64 now() const { return m_clock.elapsed(); }
    qint64 nowRoundedUp() const { return (m_clock.nsecsElapsed() + 999'999) / 1'000'000; }
    // Arms the timer for the rules' next wake-up, and says what they changed.
    void settle();
    void publishLink();
    void publishTarget(bool again = false);

    SerialLink m_link;
    angle::Steering m_steering;
    std::optional<angle::GoToDecision> m_lastDecision;
    ReplyAssembler m_replies;
    RotatorState m_state;
    LinkRules m_rules;
    QElapsedTimer m_clock;
    QTimer m_wakeTimer;
    bool m_reopening = false;
    // The port a Stop is owed to; empty when none is.
    QString m_owedStopPath;
    // What the clients were last told.
    LinkState m_shownState = LinkState::Closed;
    bool m_shownLive = false;
    std::optional<angle::GoToHeading> m_shownTarget;
};
