#pragma once

#include "angle/Steering.h"
#include "hamlib/HamlibConfig.h"
#include "hamlib/HamlibRotator.h"
#include "rotator/Rotator.h"

#include <QObject>
#include <QString>

#include <optional>

// A rotator that Hamlib drives, as the panel's Rotator: HamlibRotator (which
// makes the Hamlib calls on its worker thread) behind the same face as the
// panel's own controller, in the antenna's frame.
//
// Hamlib keeps the rotator's range (min_az..max_az in its own degrees); the
// antenna's settings apply across it: the calibration offset between
// Hamlib's azimuth and the antenna's bearing, the park position (else
// Hamlib's own park, where the model has one), and the travel rules for a
// range (angle/RangeTravel.h: least travel, the swing allowance at an end of
// the range, the threshold). Programs steering from afar are refused go-tos
// and turns while the rotator does not answer, as with the controller; a
// Stop is still handed over. There is no modem switch.
class HamlibSession : public Rotator {
    Q_OBJECT

public:
    explicit HamlibSession(const HamlibConfig &config, QObject *parent = nullptr);
    // With other timings (tests use short ones).
    HamlibSession(const HamlibConfig &config, const LinkTimings &timings,
                  QObject *parent = nullptr);

    HamlibRotator &hamlibRotator() { return m_rotator; }

    // The range in the antenna's frame: Hamlib's, turned by the offset.
    RotatorCapabilities capabilities() const override;
    LinkState linkState() const override { return m_rotator.linkState(); }
    bool isConnected() const override { return m_rotator.isConnected(); }
    QString portPath() const override { return m_rotator.linkName(); }
    QString recoveringPath() const override { return m_rotator.recoveringPath(); }
    const angle::AntennaSettings &antennaSettings() const override { return m_steering.settings(); }
    std::optional<angle::AntennaBearing> bearing() const override;
    std::optional<double> elevation() const override;
    bool isHeadingLive() const override { return m_rotator.isPositionLive(); }
    std::optional<angle::AntennaBearing> target() const override;
    // Which end a go-to turned to its target, for the log.
    std::optional<angle::GoToDecision> lastDecision() const override { return m_lastDecision; }

public Q_SLOTS:
    void setAntennaSettings(const angle::AntennaSettings &settings) override;
    // path: empty for the configured device; a path given replaces it.
    // Hamlib opens in the background: true once asked, errorOccurred() later
    // when it cannot.
    bool openPort(const QString &path) override;
    bool openOrAwaitPort(const QString &path) override;
    void closePort() override;

    bool goTo(angle::AntennaBearing target) override;
    bool park() override;
    bool turnAnticlockwise() override;
    bool turnClockwise() override;
    bool stop() override;

    CommandOutcome remoteGoTo(angle::AntennaBearing target, angle::Ends ends = angle::Ends::One,
                              std::optional<double> elevation = std::nullopt) override;
    CommandOutcome remotePark() override;
    CommandOutcome remoteTurnAnticlockwise() override;
    CommandOutcome remoteTurnClockwise() override;
    CommandOutcome remoteStop() override;

    void holdPolling(bool held) override;

private:
    void wire(const HamlibConfig &config);
    // The operator's go-to.
    bool give(const angle::GoToAsk &ask);
    // Hamlib's azimuth for a go-to asked for, by the travel rules; none when
    // nothing is to be sent.
    std::optional<double> azimuthFor(const angle::GoToAsk &ask);
    std::optional<angle::AntennaBearing> bearingOf(double azimuth) const;
    bool useConfigured(const QString &path);
    // A go-to or turn for a remote client: refused while the rotator is
    // closed or silent.
    std::optional<CommandOutcome> remoteRefusal() const;

    HamlibRotator m_rotator;
    angle::Steering m_steering;
    // A turn was given since the last stop or go-to: the position moves.
    bool m_turning = false;
    // A remote client's command is being given: its refusals are answered.
    bool m_quiet = false;
    std::optional<angle::GoToDecision> m_lastDecision;
};
