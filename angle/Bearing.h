#pragma once

#include <optional>

// Directions in degrees clockwise from north, kept in [0, 360), in one of two
// frames: the antenna's (where it points: what the rose, the digits, aiming,
// presets and other programs see and ask for) and the controller's (what its
// replies report and its go-tos take). The calibration offset lies between
// them (FrameOffset) and is crossed at one place; a bearing of one frame does
// not pass for one of the other.
//
// How the antenna gets from one direction to another (the end stop, the
// controller's 1..360 and 0..359) is Travel's business, not a bearing's.
namespace angle {

struct AntennaFrame {};
struct ControllerFrame {};

inline constexpr double kFullTurn = 360.0;
inline constexpr double kHalfTurn = 180.0;

// Any finite number of degrees folded into [0, 360) by whole turns (-90 is
// 270, 720.5 is 0.5, a tiny negative value is 0); nothing for NaN or an
// infinity.
std::optional<double> wrappedDegrees(double degrees);

// The whole degree nearest to a direction, 0..359: a half goes up (0.5 is 1,
// 44.5 is 45), and 359.5 up to 360 is north, 0. degrees is folded first; a
// NaN or an infinity gives 0.
int wholeDegreesOf(double degrees);

// Degrees between two directions the short way round, 0..180.
double shortWayBetween(double fromDegrees, double toDegrees);

// The turn from one direction to another the short way, clockwise positive:
// in (-180, 180], a half turn counting as clockwise.
double clockwiseTurnBetween(double fromDegrees, double toDegrees);

// A direction as a unit vector: its east and north parts (the sine and the
// cosine of the bearing), exact at the four quarters so that a drawing of
// north, east, south or west lands on whole pixels.
struct Direction {
    double east = 0.0;
    double north = 1.0;
};
Direction directionOf(double degrees);

// The direction of a vector of east and north parts, [0, 360); none for the
// zero vector or a NaN.
std::optional<double> degreesTowards(double east, double north);

// A bearing as the screen's arcs measure angles (QPainter's arcs and pies):
// degrees anticlockwise from east, (-270, 90] for a bearing in [0, 360).
constexpr double anticlockwiseFromEast(double bearingDegrees)
{
    return kFullTurn / 4 - bearingDegrees;
}

template <typename Frame> class Bearing {
public:
    // North.
    constexpr Bearing() = default;

    // Any finite number of degrees, folded into [0, 360); nothing for NaN or
    // an infinity.
    static std::optional<Bearing> fromDegrees(double degrees)
    {
        const std::optional<double> wrapped = wrappedDegrees(degrees);
        if (!wrapped)
            return std::nullopt;
        return Bearing(*wrapped);
    }
    // Any whole number of degrees, folded (360 and -360 are north).
    static constexpr Bearing fromWholeDegrees(int degrees)
    {
        // The remainder lies in (-360, 360): no overflow for any int.
        const int folded = degrees % 360;
        return Bearing(double(folded < 0 ? folded + 360 : folded));
    }
    static constexpr Bearing north() { return Bearing(); }

    // [0, 360)
    constexpr double degrees() const { return m_degrees; }
    // 0..359, by the rule of wholeDegreesOf().
    int wholeDegrees() const { return wholeDegreesOf(m_degrees); }
    // 1..360, north as 360: a heading as the controller reports it and the
    // panel has always shown it.
    int shownDegrees() const
    {
        const int whole = wholeDegrees();
        return whole == 0 ? 360 : whole;
    }
    // The bearing of the whole degree it rounds to.
    Bearing rounded() const { return fromWholeDegrees(wholeDegrees()); }

    // Turned by a number of degrees, clockwise positive; a NaN or an infinity
    // leaves it where it is.
    Bearing turnedBy(double degrees) const
    {
        return Bearing(wrappedDegrees(m_degrees + degrees).value_or(m_degrees));
    }
    // The opposite direction, the other end of a bidirectional antenna.
    Bearing reciprocal() const { return turnedBy(kHalfTurn); }

    friend constexpr bool operator==(const Bearing &, const Bearing &) = default;

private:
    explicit constexpr Bearing(double wrapped)
        : m_degrees(wrapped)
    {
    }

    double m_degrees = 0.0;
};

// Degrees between two bearings of one frame, the short way round: 0..180.
template <typename Frame> double distance(Bearing<Frame> a, Bearing<Frame> b)
{
    return shortWayBetween(a.degrees(), b.degrees());
}

template <typename Frame> Direction directionOf(Bearing<Frame> bearing)
{
    return directionOf(bearing.degrees());
}

// The turn from one bearing to another the short way, clockwise positive, in
// (-180, 180].
template <typename Frame> double clockwiseTurn(Bearing<Frame> from, Bearing<Frame> to)
{
    return clockwiseTurnBetween(from.degrees(), to.degrees());
}

using AntennaBearing = Bearing<AntennaFrame>;
using ControllerBearing = Bearing<ControllerFrame>;

} // namespace angle
