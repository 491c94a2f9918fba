/*
 * Turns one line of operator text into a target, and a target into bearings. resolveAim tests the
 * trimmed text as a heading, coordinates, a locator and a callsign, in that order. The first shape
 * that fits decides: if its value then proves wrong, the caller gets that problem and no later
 * shape is tried. resolveStation runs the same reading without a country table and accepts only
 * locators and coordinates. bearingsTo takes a resolved target and, for a place, needs the station
 * as well.
 */
#include "geo/AimTarget.h"

#include <QRegularExpression>

namespace geo {

namespace {

const QRegularExpression &headingPattern()
{
    // Compiled once, on the first call. There is no sign and at most three digits before the
    // point, so "45", "045.5°" and "7." fit, while "-5" and "1000" go on to the later shapes.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,3}(?:\.\d*)?)\s*°?$)"));
    return pattern;
}

// Letters, digits and strokes, at least one letter or digit: "DL1ABC",
// "VK", "3D2/R", "EA8/DL1ABC/P".
bool hasCallsignShape(QStringView text)
{
    bool alphanumeric = false;
    for (const QChar c : text) {
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !digit && c != u'/')
            return false;
        alphanumeric = alphanumeric || letter || digit;
    }
    // False for empty text and for strokes alone, such as "/".
    return alphanumeric;
}

} // namespace

Result<AimTarget, AimProblem> resolveAim(QStringView input, const CountryTable *countries,
                                         const CoordinateNotation &local)
{
    const QStringView text = input.trimmed();
    AimProblem problem;
    problem.text = text.toString();
    // The problem's kind is still its default, Empty.
    if (text.isEmpty())
        return problem;

    if (const QRegularExpressionMatch heading = headingPattern().match(text.toString());
        heading.hasMatch()) {
        // Up to a whole turn; 359.6 rounds to north, as any bearing does.
        const double degrees = heading.captured(1).toDouble();
        if (degrees >= angle::kFullTurn) {
            problem.kind = AimProblem::HeadingRange;
            return problem;
        }
        AimTarget target;
        target.kind = AimTarget::Heading;
        // The pattern admits no sign and the check above stops at 360, so the optional is
        // dereferenced untested. The text is rebuilt from the rounded heading: "045.3°" is kept as
        // "45".
        target.heading = angle::AntennaBearing::fromDegrees(degrees)->rounded();
        target.text = QString::number(target.heading.wholeDegrees());
        return target;
    }

    if (hasCoordinateShape(text, local)) {
        const Result<GeoPoint, CoordinateProblem> point = parseCoordinates(text, local);
        if (!point) {
            problem.kind = AimProblem::Coordinates;
            problem.coordinates = point.error();
            return problem;
        }
        AimTarget target;
        target.kind = AimTarget::Coordinates;
        target.point = *point;
        target.text = coordinatesText(*point);
        return target;
    }

    if (hasLocatorShape(text)) {
        const Result<GeoPoint, LocatorProblem> centre = locatorCentre(text);
        if (!centre) {
            problem.kind = AimProblem::Locator;
            problem.locator = centre.error();
            problem.locatorFault = locatorFaultAt(text);
            return problem;
        }
        AimTarget target;
        target.kind = AimTarget::Locator;
        target.point = *centre;
        target.text = canonicalLocator(text);
        return target;
    }

    if (hasCallsignShape(text)) {
        // Upper case serves both outcomes, the target's text and the problem's; the lookup itself
        // gets the text as typed.
        problem.text = text.toString().toUpper();
        if (countries) {
            if (const std::optional<CountryMatch> match = countries->lookup(text)) {
                AimTarget target;
                target.kind = AimTarget::Country;
                target.point = match->position;
                target.country = match;
                target.text = problem.text;
                return target;
            }
        }
        problem.kind = countries ? AimProblem::UnknownCallsign : AimProblem::NoCountryFile;
        return problem;
    }
    problem.kind = AimProblem::NotUnderstood;
    return problem;
}

Result<AimTarget, StationProblem> resolveStation(QStringView text, const CoordinateNotation &local)
{
    StationProblem problem;
    // With no table a callsign ends as NoCountryFile, so the only success turned away below is a
    // heading.
    const Result<AimTarget, AimProblem> target = resolveAim(text, nullptr, local);
    if (target) {
        if (target->kind == AimTarget::Locator || target->kind == AimTarget::Coordinates)
            return *target;
        problem.kind = StationProblem::NotAPlace;
        problem.aim.text = target->text;
        return problem;
    }
    switch (target.error().kind) {
    case AimProblem::Empty:
        problem.kind = StationProblem::Empty;
        break;
    case AimProblem::HeadingRange:
    case AimProblem::NoCountryFile:
    case AimProblem::UnknownCallsign:
        problem.kind = StationProblem::NotAPlace;
        break;
    default:
        // Mistyped locators, bad coordinates and text of no known shape; the details travel in
        // aim.
        problem.kind = StationProblem::Unreadable;
        break;
    }
    problem.aim = target.error();
    return problem;
}

std::optional<Bearings> bearingsTo(const AimTarget &target, std::optional<GeoPoint> station)
{
    Bearings bearings;
    if (target.kind == AimTarget::Heading) {
        bearings.shortPath = target.heading;
        // Already a whole degree, since resolveAim rounded it; both distances stay empty.
        bearings.exactBearing = target.heading.degrees();
        bearings.longPath = target.heading.reciprocal();
        return bearings;
    }
    if (!station)
        return std::nullopt;
    const GreatCircle path = greatCircle(*station, target.point);
    bearings.exactBearing = path.bearing;
    bearings.shortPath = angle::AntennaBearing::fromDegrees(path.bearing)
                             .value_or(angle::AntennaBearing::north())
                             .rounded();
    // Taken from the rounded short path, so the two stay exactly opposite: 44.6 gives 45 and 225,
    // while exactBearing keeps 44.6.
    bearings.longPath = bearings.shortPath.reciprocal();
    bearings.shortDistanceKm = path.distanceKm;
    bearings.longDistanceKm = path.longDistanceKm();
    return bearings;
}

} // namespace geo
