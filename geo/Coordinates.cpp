#include "geo/Coordinates.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace geo {

namespace {

// One number with an optional sign, degree sign and hemisphere letter
// before or after it; two of them with a comma or blanks between.
const QRegularExpression &pairPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([NSEW])?\s*([+-])?(\d+(?:\.\d*)?|\.\d+)\s*°?\s*([NSEW])?)"
                       R"(\s*(?:,|\s)\s*)"
                       R"(([NSEW])?\s*([+-])?(\d+(?:\.\d*)?|\.\d+)\s*°?\s*([NSEW])?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

struct Axis {
    double value = 0;
    QChar hemisphere; // N, S, E or W; null without a letter
    bool signed_ = false;
};

std::optional<Axis> axisFrom(const QRegularExpressionMatch &match, int first)
{
    const QString before = match.captured(first).toUpper();
    const QString sign = match.captured(first + 1);
    const QString number = match.captured(first + 2);
    const QString after = match.captured(first + 3).toUpper();
    if (!before.isEmpty() && !after.isEmpty())
        return std::nullopt; // "N48N"
    Axis axis;
    axis.value = number.toDouble();
    if (sign == u"-")
        axis.value = -axis.value;
    axis.signed_ = !sign.isEmpty();
    const QString letter = before.isEmpty() ? after : before;
    if (!letter.isEmpty())
        axis.hemisphere = letter.at(0);
    return axis;
}

bool isLatitudeLetter(QChar c)
{
    return c == u'N' || c == u'S';
}

QString trimmedNumber(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace

bool hasCoordinateShape(QStringView text)
{
    return pairPattern().match(text.toString()).hasMatch();
}

Result<GeoPoint, CoordinateProblem> parseCoordinates(QStringView text)
{
    const QRegularExpressionMatch match = pairPattern().match(text.toString());
    if (!match.hasMatch())
        return CoordinateProblem{};
    std::optional<Axis> first = axisFrom(match, 1);
    std::optional<Axis> second = axisFrom(match, 5);
    if (!first || !second)
        return CoordinateProblem{};
    for (Axis *axis : {&*first, &*second}) {
        if (axis->signed_ && !axis->hemisphere.isNull())
            return CoordinateProblem{CoordinateProblem::SignAndHemisphere, axis->value};
    }
    // Letters say which is which; without them latitude comes first.
    Axis latitude = *first;
    Axis longitude = *second;
    const bool firstIsLat = first->hemisphere.isNull() || isLatitudeLetter(first->hemisphere);
    const bool secondIsLat = !second->hemisphere.isNull() && isLatitudeLetter(second->hemisphere);
    const bool firstIsLon = !first->hemisphere.isNull() && !isLatitudeLetter(first->hemisphere);
    const bool secondIsLon = second->hemisphere.isNull() || !isLatitudeLetter(second->hemisphere);
    if (firstIsLat && secondIsLon) {
        // as typed
    } else if (firstIsLon && secondIsLat) {
        std::swap(latitude, longitude);
    } else {
        return CoordinateProblem{CoordinateProblem::SameAxisTwice, 0};
    }
    if (latitude.hemisphere == u'S')
        latitude.value = -latitude.value;
    if (longitude.hemisphere == u'W')
        longitude.value = -longitude.value;
    if (!std::isfinite(latitude.value) || std::abs(latitude.value) > 90)
        return CoordinateProblem{CoordinateProblem::LatitudeRange, latitude.value};
    if (!std::isfinite(longitude.value) || std::abs(longitude.value) > 180)
        return CoordinateProblem{CoordinateProblem::LongitudeRange, longitude.value};
    return GeoPoint{latitude.value, longitude.value};
}

QString coordinatesText(GeoPoint point)
{
    return trimmedNumber(point.latitude) + QStringLiteral(", ") + trimmedNumber(point.longitude);
}

} // namespace geo
