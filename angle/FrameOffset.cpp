#include "angle/FrameOffset.h"

namespace angle {

std::optional<FrameOffset> FrameOffset::fromDegrees(double degrees)
{
    // Written so that NaN fails too.
    if (!(degrees >= kMinDegrees && degrees <= kMaxDegrees))
        return std::nullopt;
    // -0 is 0, so that equal offsets compare and print alike.
    return FrameOffset(degrees == 0.0 ? 0.0 : degrees);
}

AntennaBearing FrameOffset::toAntenna(ControllerBearing heading) const
{
    return *AntennaBearing::fromDegrees(heading.degrees() + m_degrees);
}

ControllerBearing FrameOffset::toController(AntennaBearing bearing) const
{
    return *ControllerBearing::fromDegrees(bearing.degrees() - m_degrees);
}

} // namespace angle
