#pragma once

#include "angle/Bearing.h"

#include <optional>

namespace angle {

// The calibration offset: how many degrees clockwise of the controller's
// heading the antenna points (-180..180, negative anticlockwise), for an
// antenna mounted off the controller's north. The antenna's bearing is the
// controller's heading plus the offset; a go-to goes back the other way.
class FrameOffset {
public:
    static constexpr double kMinDegrees = -180.0;
    static constexpr double kMaxDegrees = 180.0;

    // None: the two frames agree.
    constexpr FrameOffset() = default;
    // Nothing outside -180..180, or for NaN.
    static std::optional<FrameOffset> fromDegrees(double degrees);

    constexpr double degrees() const { return m_degrees; }

    AntennaBearing toAntenna(ControllerBearing heading) const;
    ControllerBearing toController(AntennaBearing bearing) const;

    friend constexpr bool operator==(const FrameOffset &, const FrameOffset &) = default;

private:
    explicit constexpr FrameOffset(double degrees)
        : m_degrees(degrees)
    {
    }

    double m_degrees = 0.0;
};

} // namespace angle
