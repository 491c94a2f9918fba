#pragma once

#include "hamlib/HamlibCapabilities.h"
#include "hamlib/HamlibCatalog.h"
#include "hamlib/HamlibConfig.h"
#include "hamlib/HamlibDevice.h"
#include "hamlib/HamlibLinkRules.h"
#include "rotator/LinkError.h"
#include "rotator/LinkRules.h"
#include "rotator/SerialLink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class HamlibWorker;
class QThread;

// A rotator that Hamlib drives (any model libhamlib knows: its dummy, a
// rotctld across the network, Yaesu, SPID, Easycomm, ...), with the manners
// of the panel's own controller session, so that the panel's clients can
// use either kind alike.
//
// Data flows caller -> HamlibRotator -> worker thread -> Hamlib -> device,
// and back through queued signals. The rotator lives on the caller's thread
// (the window's); it owns a worker thread on which every Hamlib call is made
// (HamlibWorker, HamlibDevice), one at a time, and never waits on it: a call
// that hangs in Hamlib holds up only the worker. What the calls' ends mean,
// what to call next and when to poll are decided by HamlibLinkRules (which
// builds on the panel's own rotator/LinkRules): polls at the period (2 s),
// NoReply after three polls that failed or did not come back, commands given
// meanwhile waiting bounded (a Stop first, the newest go-to or turn replacing
// one that waits), a device that went away Lost and tried again with the
// same back-off, at once when a serial path comes back (its folder watched
// as SerialLink watches a lost port's), Reopening while trying. Idle, it
// keeps one timer for the next poll; the worker sleeps in its event loop.
//
// Failures are LinkError values: errorOccurred() for the operator's open and
// for commands refused at once (not open, no such command, out of range),
// reopenFailed() for attempts nobody asked for, commandFailed() for a
// command the rotator did not carry out, which is known only later.
class HamlibRotator : public QObject {
    Q_OBJECT

public:
    using LinkState = LinkRules::LinkState;

    explicit HamlibRotator(QObject *parent = nullptr);
    // With other timings than the panel's (tests use short ones); the poll
    // period is the model's (HamlibCapabilities::pollIntervalMs) unless they
    // say otherwise.
    explicit HamlibRotator(const LinkTimings &timings, QObject *parent = nullptr);
    // Leaves the worker to close the device; waits for it a moment at most,
    // never for a call that hangs.
    ~HamlibRotator() override;

    // Worker threads whose rotator is gone while they were still in a
    // Hamlib call; each ends, and is freed, once its call returns.
    static int workersLeftBehind();

    // The rotator to use at the next open().
    void setConfig(const HamlibConfig &config);
    const HamlibConfig &config() const { return m_config; }
    // What the link is called in messages: the device (a serial path,
    // HOST:PORT), or the model's name where it has none ("Hamlib Dummy").
    QString linkName() const;
    // The lost device being waited for; empty unless Lost or Reopening.
    QString recoveringPath() const { return m_rules.awaitedPath(); }

    // The model's, from Hamlib's table until an open says more (a network
    // rotator takes its ranges from the other end).
    HamlibCapabilities capabilities() const { return m_capabilities; }

    LinkState linkState() const { return m_rules.linkState(); }
    // Open: commands are taken.
    bool isConnected() const { return m_rules.isOpen(); }
    // An open() or openOrAwait() is being made.
    bool isOpening() const { return m_rules.isOpening(); }

    // Whether a poll of any connection has given a position yet, and the last.
    bool hasPosition() const { return m_hasPosition; }
    HamlibPosition position() const { return m_position; }
    // The position stands for the rotator now: a poll of this connection
    // gave it and the rotator still answers.
    bool isPositionLive() const { return m_rules.isPositionLive(); }
    // Where the last go-to sent it, until it arrives within a degree, a
    // turn, stop or park, a failed go-to, or close().
    std::optional<HamlibPosition> target() const { return m_rules.target(); }

    bool isPolling() const { return m_rules.isPolling(); }
    int pollInterval() const { return m_rules.timings().pollIntervalMs; }
    int missedPolls() const { return m_rules.missedPolls(); }
    // The calls waiting for the worker (the one it makes aside).
    QList<HamlibCall> waitingCalls() const { return m_rules.waitingCalls(); }

public Q_SLOTS:
    // Starts using the configured rotator; a failure is said through
    // errorOccurred() and leaves it closed. opened() says it is open.
    void open();
    // As open(); a failure (after errorOccurred()) is waited for as a lost
    // device: Lost, and tried again. For a panel that must come up by itself.
    void openOrAwait();
    // No more calls; the worker closes the device. Ends the wait for a lost one.
    void close();

    // The commands: each waits for the worker's call before it. False, with
    // errorOccurred(), when the rotator is not open, has no such command, or
    // the position is outside its range (Hamlib's degrees, as capabilities()
    // gives the ranges). elevation: none keeps it where it is; ignored
    // without an elevation axis.
    bool goTo(double azimuth, std::optional<double> elevation = std::nullopt);
    bool turnAnticlockwise();
    bool turnClockwise();
    bool stop();
    bool park();

    // Held: no polls. Released, or any command: polling runs again.
    void holdPolling(bool held);

Q_SIGNALS:
    void linkStateChanged(LinkRules::LinkState state);
    // A poll gave the position, whether or not it differs from the last.
    void positionChanged(const HamlibPosition &position);
    void positionLiveChanged(bool live);
    void targetChanged(const std::optional<HamlibPosition> &target);
    void capabilitiesChanged(const HamlibCapabilities &capabilities);
    // open() or openOrAwait() succeeded.
    void opened();
    void errorOccurred(const LinkError &error);
    // An attempt to reopen a lost device failed; it is tried again later.
    void reopenFailed(const LinkError &error);
    // The rotator did not carry out a command (or Hamlib refused it).
    void commandFailed(const LinkError &error);

private:
    void ask(bool awaitIfFails);
    bool command(HamlibCall call, bool available, const HamlibPosition &target = {});
    void refuse(LinkError::Kind kind, LinkError::Reason reason);
    void dispatch();
    void takeResult(const HamlibCallResult &result);
    void wake();
    void reopen();
    void watchPath();
    DevicePresence presenceOf(const QString &path) const;
    bool isSerial() const;
    qint64 now() const { return m_clock.elapsed(); }
    void settle();

    HamlibConfig m_config;
    HamlibConfig m_openConfig; // of the open asked last
    HamlibCapabilities m_capabilities;
    HamlibLinkRules m_rules;
    QThread *m_thread;
    HamlibWorker *m_worker;
    // Only its wait for a path that went (awaitReturn): it is never opened.
    SerialLink m_pathWatch;
    QElapsedTimer m_clock;
    QTimer m_wakeTimer;
    HamlibPosition m_position;
    bool m_hasPosition = false;
    // What the clients were last told.
    LinkState m_shownState = LinkState::Closed;
    bool m_shownLive = false;
    std::optional<HamlibPosition> m_shownTarget;
};
