#pragma once

#include "angle/AntennaSettings.h"
#include "angle/Bearing.h"
#include "angle/Travel.h"
#include "rotator/LinkError.h"
#include "rotator/LinkRules.h"

#include <QObject>
#include <QString>

#include <optional>

// What a rotator can do, as the panel's clients ask it instead of knowing
// its kind. Azimuths are the antenna's bearings as a client may ask for them
// (rotctld's set_pos takes them, dump_state announces them); the rotator
// finds the travel to any bearing in the range.
struct RotatorCapabilities {
    double minAzimuth = 0;
    double maxAzimuth = 360;
    // An elevation axis, with its range.
    bool hasElevation = false;
    double minElevation = 0;
    double maxElevation = 0;
    bool canGoTo = true;
    bool canTurn = true;
    bool canStop = true;
    // The modem at the site can be switched (powerSwitch() gives the switch).
    bool hasPowerSwitch = false;
    // The link is a serial port chosen in the window's port list; otherwise
    // the rotator knows its own device and openPort() takes an empty path.
    bool takesPortFromList = true;

    friend bool operator==(const RotatorCapabilities &, const RotatorCapabilities &) = default;
};

// The remote modem's power, for a rotator whose controller switches it.
class ModemPowerSwitch {
public:
    virtual ~ModemPowerSwitch() = default;
    // As the last reply said.
    virtual bool modemOn() const = 0;
    // False, with errorOccurred(), when no port is open.
    virtual bool switchModemPower(bool on) = 0;
};

// One rotator as the panel drives it, whatever its kind: the panel's own
// controller on a serial port (RotatorSession) or one that Hamlib drives
// (HamlibSession). The window, the rotctld server, the N1MM receiver, aiming
// and the panel without a window know only this.
//
// Everything a client sees and asks for is in the antenna's frame (the
// calibration offset crossed inside): the heading, the target, go-tos and
// the park position. The link's state and its failures are values
// (LinkState, LinkError); clients word them. A command the operator gives is
// false, with errorOccurred(), when nothing is open; one a program steering
// from afar gives is answered with a CommandOutcome and never says
// errorOccurred() (the window would show it in a box), and its go-tos and
// turns are refused while the rotator does not answer.
class Rotator : public QObject {
    Q_OBJECT

public:
    using LinkState = LinkRules::LinkState;

    // What became of a command given through the remote slots.
    enum class CommandOutcome {
        Sent,           // handed to the link: on its way to the controller
        ChangesNothing, // a go-to to the target on its way or to where the antenna is
        NoPort,         // no port open: nothing sent
        RefusedSilent,  // a go-to or turn while the controller does not answer
        RefusedStalled, // a go-to or turn while the line takes no bytes
        StopKept,       // a Stop while the controller is silent or the line stalled:
                        // handed over, it goes out once the line takes it
        NoParkPosition, // a park with no park position set: nothing sent
    };
    Q_ENUM(CommandOutcome)

    explicit Rotator(QObject *parent = nullptr);

    virtual RotatorCapabilities capabilities() const = 0;
    // The switch, for a rotator that has one (capabilities().hasPowerSwitch).
    virtual ModemPowerSwitch *powerSwitch() { return nullptr; }

    virtual LinkState linkState() const = 0;
    // Open (whether or not it answers): commands are taken.
    virtual bool isConnected() const = 0;
    // What the link is: the port's path, the device (HOST:PORT), or the
    // model's name where it has none; empty before any open.
    virtual QString portPath() const = 0;
    // The lost port or device being waited for; empty unless Lost or Reopening.
    virtual QString recoveringPath() const = 0;

    virtual const angle::AntennaSettings &antennaSettings() const = 0;

    // Where the antenna points, in its own frame; none until the rotator has
    // said.
    virtual std::optional<angle::AntennaBearing> bearing() const = 0;
    // Degrees above the horizon, with an elevation axis, once known.
    virtual std::optional<double> elevation() const { return std::nullopt; }
    // bearing() stands for the antenna now: this connection gave it and the
    // rotator still answers.
    virtual bool isHeadingLive() const = 0;
    // Where the last go-to sends the antenna, until it arrives or is dropped.
    virtual std::optional<angle::AntennaBearing> target() const = 0;
    // What the last go-to asked for became, where the travel rules decided it.
    virtual std::optional<angle::GoToDecision> lastDecision() const { return std::nullopt; }

public Q_SLOTS:
    // The offset, the park position and the travel rules from now on.
    virtual void setAntennaSettings(const angle::AntennaSettings &settings) = 0;

    // Opens the link and starts polling; false when it cannot (errorOccurred()
    // says why, or says it later for a rotator that opens in the background).
    // path: the port from the list; empty for a rotator that knows its device.
    virtual bool openPort(const QString &path) = 0;
    // As openPort(); a link that cannot be opened now is waited for as a
    // lost one. For a panel that must come up by itself.
    virtual bool openOrAwaitPort(const QString &path) = 0;
    virtual void closePort() = 0;

    // The operator's commands.
    virtual bool goTo(angle::AntennaBearing target) = 0;
    virtual bool park() = 0;
    virtual bool turnAnticlockwise() = 0;
    virtual bool turnClockwise() = 0;
    virtual bool stop() = 0;

    // A program steering from afar. elevation: for a rotator with an
    // elevation axis; ignored without one.
    virtual CommandOutcome remoteGoTo(angle::AntennaBearing target,
                                      angle::Ends ends = angle::Ends::One,
                                      std::optional<double> elevation = std::nullopt) = 0;
    virtual CommandOutcome remotePark() = 0;
    virtual CommandOutcome remoteTurnAnticlockwise() = 0;
    virtual CommandOutcome remoteTurnClockwise() = 0;
    virtual CommandOutcome remoteStop() = 0;

    // Held: no polls (while the operator types the power password).
    virtual void holdPolling(bool held) = 0;

Q_SIGNALS:
    void linkStateChanged(Rotator::LinkState state);
    // The rotator gave a heading, whether or not it differs from the last,
    // or the offset changed: where the antenna points, in its own frame.
    void headingChanged(angle::AntennaBearing bearing);
    void elevationChanged(double degrees);
    void modemPowerChanged(bool on);
    void headingLiveChanged(bool live);
    // Every received chunk of a rotator that speaks in text, as reply text.
    void replyReceived(const QString &replyText);
    void targetChanged(std::optional<angle::AntennaBearing> target);
    // A go-to went the long way round, waits at the end stop, or turns the
    // back of a bidirectional antenna to the target, for the log to say why.
    void travelDecided(const angle::GoToDecision &decision);
    void capabilitiesChanged(const RotatorCapabilities &capabilities);
    void errorOccurred(const LinkError &error);
    // An attempt to reopen a lost link, which nobody asked for, failed.
    void reopenFailed(const LinkError &error);
    // The rotator did not carry out a command, known only after it was given
    // (a rotator whose commands take time to be answered).
    void commandFailed(const LinkError &error);
};

Q_DECLARE_METATYPE(RotatorCapabilities)
