#pragma once

#include "angle/Bearing.h"
#include "angle/Travel.h"

#include <optional>

// Tests name bearings of the antenna's frame in whole degrees.
inline angle::AntennaBearing bearing(int degrees)
{
    return angle::AntennaBearing::fromWholeDegrees(degrees);
}

// A bearing as the panel shows it (1..360, north 360); -1 for none.
inline int shownOrNone(std::optional<angle::AntennaBearing> b)
{
    return b ? b->shownDegrees() : -1;
}

// A bearing's whole degree 0..359; -1 for none.
inline int wholeOrNone(std::optional<angle::AntennaBearing> b)
{
    return b ? b->wholeDegrees() : -1;
}

// A go-to the controller takes, 0..359.
inline angle::GoToHeading controllerGoTo(int degrees)
{
    return *angle::GoToHeading::fromWholeDegrees(degrees);
}
