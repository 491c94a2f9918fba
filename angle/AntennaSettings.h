#pragma once

#include "angle/Bearing.h"
#include "angle/FrameOffset.h"
#include "angle/Travel.h"

#include <optional>

namespace angle {

// What the operator tells the panel about the antenna: the calibration
// offset, where to park it, how it travels (end stop, swing allowance,
// threshold) and its beamwidth (for the map). The defaults are a beam on a
// controller with its stop at north, mounted true.
struct AntennaSettings {
    static constexpr double kDefaultBeamwidth = 60.0;
    static constexpr double kMinBeamwidth = 1.0;
    static constexpr double kMaxBeamwidth = 180.0;

    FrameOffset offset;
    // In the antenna's frame; none: there is no park position.
    std::optional<AntennaBearing> park;
    Travel travel;
    // Degrees between the half-power points of the main lobe.
    double beamwidth = kDefaultBeamwidth;

    friend bool operator==(const AntennaSettings &, const AntennaSettings &) = default;
};

} // namespace angle
