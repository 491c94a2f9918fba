/*
 * Reads a typed pair of latitude and longitude with a regular expression built from a notation,
 * and writes a place back as text. PairReading makes the pattern from the decimal mark and the
 * side letters; its match() tells whether a text has the shape, and its read() turns the captures
 * into a place or a problem. The English reading is tried first, and a local one is built only
 * when that fails and the notation differs.
 */
#include "geo/Coordinates.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace geo {

namespace {

// The letters that name a side, each standing for N, S, E or W.
struct Side {
    // Trimmed and in upper case, which sideOf() relies on when it compares.
    QString letters;
    QChar side;
};

// The English letters, then the language's own; where a language uses one
// of them for another side, its own meaning holds.
QList<Side> sidesOf(const CoordinateNotation &local)
{
    QList<Side> sides;
    const CoordinateNotation english;
    // English goes first so that a local entry can replace it. With N, S, E and O as the local
    // letters, W still names west beside O, since nothing local takes it over.
    for (const CoordinateNotation *notation : {&english, &local}) {
        const std::pair<const QString *, QChar> named[] = {
            {&notation->north, u'N'},
            {&notation->south, u'S'},
            {&notation->east, u'E'},
            {&notation->west, u'W'},
        };
        for (const auto &[letters, side] : named) {
            const QString upper = letters->trimmed().toUpper();
            // An empty text would become an alternative that matches anywhere.
            if (upper.isEmpty())
                continue;
            sides.removeIf([&upper](const Side &known) { return known.letters == upper; });
            sides.append(Side{upper, side});
        }
    }
    // The longest first, so that a word is not taken for its first letter.
    std::stable_sort(sides.begin(), sides.end(), [](const Side &a, const Side &b) {
        return a.letters.size() > b.letters.size();
    });
    return sides;
}

// A reading of two numbers: with the English forms, or with a language's.
class PairReading {
public:
    // Builds one pattern for the whole pair. An axis takes four capture groups: letter before,
    // sign, number, letter after. The first axis therefore starts at group 1 and the second at 5,
    // the numbers read() passes to axisFrom(); further groups in the pattern have to be
    // non-capturing.
    explicit PairReading(const CoordinateNotation &notation)
        : m_sides(sidesOf(notation))
        , m_decimalPoint(notation.decimalPoint)
    {
        QStringList alternatives;
        for (const Side &side : std::as_const(m_sides))
            alternatives.append(QRegularExpression::escape(side.letters));
        const QString letter = QStringLiteral("(%1)?").arg(alternatives.join(u'|'));
        // Where the decimal mark is not the point, a number may use either. The point may end a
        // number ("48."), but the local mark needs a digit after it, so in "48,15, 11,58" the
        // second comma is left for the separator.
        const QString point = QRegularExpression::escape(QString(m_decimalPoint));
        const bool decimalComma = m_decimalPoint == u',';
        // One number with an optional sign, degree sign and hemisphere
        // letter before or after it.
        const QString number = m_decimalPoint == u'.'
                                   ? QStringLiteral(R"((\d+(?:\.\d*)?|\.\d+))")
                                   : QStringLiteral(R"((\d+(?:\.\d*|%1\d+)?|[.%1]\d+))").arg(point);
        const QString axis = QStringLiteral(R"(%1\s*([+-])?%2\s*°?\s*%1)").arg(letter, number);
        // With a decimal comma, a comma between two digits is one, never the
        // separator; a semicolon may part the numbers instead.
        const QString separator = decimalComma
                                      ? QStringLiteral(R"(\s*(?:;|,(?!\d)|(?<!\d),)\s*|\s+)")
                                      : QStringLiteral(R"(\s*(?:,|\s)\s*)");
        m_pattern.setPattern(QStringLiteral(R"(^\s*%1(?:%2)%1\s*$)").arg(axis, separator));
        m_pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    }

    QRegularExpressionMatch match(QStringView text) const { return m_pattern.match(text); }
    Result<GeoPoint, CoordinateProblem> read(const QRegularExpressionMatch &match) const;

private:
    struct Axis {
        double value = 0;
        QChar hemisphere; // N, S, E or W; null without a letter
        bool signed_ = false;
    };

    std::optional<Axis> axisFrom(const QRegularExpressionMatch &match, int first) const;
    QChar sideOf(const QString &letters) const;

    QList<Side> m_sides;
    QChar m_decimalPoint;
    QRegularExpression m_pattern;
};

QChar PairReading::sideOf(const QString &letters) const
{
    const QString upper = letters.toUpper();
    for (const Side &side : m_sides) {
        if (side.letters == upper)
            return side.side;
    }
    return QChar();
}

// The parameter first is the number of the axis's first capture group. Groups that took no part
// come back as empty strings.
std::optional<PairReading::Axis> PairReading::axisFrom(const QRegularExpressionMatch &match,
                                                       int first) const
{
    const QString before = match.captured(first);
    const QString sign = match.captured(first + 1);
    QString number = match.captured(first + 2);
    const QString after = match.captured(first + 3);
    if (!before.isEmpty() && !after.isEmpty())
        return std::nullopt; // "N48N"
    Axis axis;
    number.replace(m_decimalPoint, u'.');
    axis.value = number.toDouble();
    if (sign == u"-")
        axis.value = -axis.value;
    // A plus counts as well, so "+48N" is refused like "-48S".
    axis.signed_ = !sign.isEmpty();
    const QString letters = before.isEmpty() ? after : before;
    if (!letters.isEmpty())
        axis.hemisphere = sideOf(letters);
    return axis;
}

// False for a null character too, so read() tests for a missing letter separately.
bool isLatitudeLetter(QChar c)
{
    return c == u'N' || c == u'S';
}

Result<GeoPoint, CoordinateProblem> PairReading::read(const QRegularExpressionMatch &match) const
{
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
    // Without a letter the first number counts as latitude and the second as longitude, so "48N
    // 11" stands as typed. "11E 48N" is swapped; that takes a letter on both numbers, and the
    // remaining pairings end as SameAxisTwice.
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
    // A number with a letter has no sign at this point, so 33.9S becomes -33.9 and cannot be
    // turned twice.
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

// Built on the first call and shared from then on; the initialisation of a local static is
// thread-safe.
const PairReading &englishReading()
{
    static const PairReading reading{CoordinateNotation()};
    return reading;
}

// Six fixed decimals guarantee a point, so only zeros behind it are cut: 10.000000 becomes 10 and
// 48.150000 becomes 48.15. A tiny negative value rounds to "-0" and is written as 0.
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

bool hasCoordinateShape(QStringView text, const CoordinateNotation &local)
{
    if (englishReading().match(text).hasMatch())
        return true;
    return !(local == CoordinateNotation()) && PairReading(local).match(text).hasMatch();
}

Result<GeoPoint, CoordinateProblem> parseCoordinates(QStringView text,
                                                     const CoordinateNotation &local)
{
    const QRegularExpressionMatch english = englishReading().match(text);
    const Result<GeoPoint, CoordinateProblem> inEnglish = englishReading().read(english);
    if (inEnglish || local == CoordinateNotation())
        return inEnglish;
    // Not English coordinates: the language's way, if it reads so.
    const PairReading reading(local);
    const QRegularExpressionMatch own = reading.match(text);
    // If neither form matched, read() answers NotCoordinates. If only the English one did, its
    // problem stands: with a decimal comma "95,15" is a single number locally, so the answer is
    // latitude 95 out of range.
    if (own.hasMatch() || !english.hasMatch())
        return reading.read(own);
    return inEnglish;
}

// The blank after the comma keeps it from standing between two digits, so a decimal-comma reading
// separates there too.
QString coordinatesText(GeoPoint point)
{
    return trimmedNumber(point.latitude) + QStringLiteral(", ") + trimmedNumber(point.longitude);
}

} // namespace geo
