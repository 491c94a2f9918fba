#pragma once

#include <QMetaType>

#include <optional>

// Hamlib offers no polling period for rotators (struct rot_caps and
// rot_state have none; only a rig's state has one, for its own polling), so
// every model is polled as the panel's own controller is.
inline constexpr int kHamlibPollIntervalMs = 2000;

// What a rotator model can do, as the panel's clients ask it: its ranges in
// Hamlib's degrees (azimuth from north, clockwise; negative values and values
// past 360 are the overlap of a rotator that turns further than once round),
// which commands it has, and that Hamlib switches no modem power.
struct HamlibCapabilities {
    double minAzimuth = 0;
    double maxAzimuth = 360;
    // An elevation axis, with its range; without one both are 0.
    bool hasElevation = false;
    double minElevation = 0;
    double maxElevation = 0;
    bool canGoTo = false; // rot_set_position
    bool canTurn = false; // rot_move, either way
    bool canStop = false;
    bool canPark = false;
    bool hasPowerSwitch = false;
    int pollIntervalMs = kHamlibPollIntervalMs;

    bool takesAzimuth(double azimuth) const
    {
        return azimuth >= minAzimuth && azimuth <= maxAzimuth;
    }
    bool takesElevation(double elevation) const
    {
        return !hasElevation || (elevation >= minElevation && elevation <= maxElevation);
    }

    friend bool operator==(const HamlibCapabilities &, const HamlibCapabilities &) = default;
};

// Where a rotator points: Hamlib's azimuth as it gives it, and the elevation
// where the rotator has an elevation axis.
struct HamlibPosition {
    double azimuth = 0;
    std::optional<double> elevation;

    friend bool operator==(const HamlibPosition &, const HamlibPosition &) = default;
};

Q_DECLARE_METATYPE(HamlibCapabilities)
Q_DECLARE_METATYPE(HamlibPosition)
