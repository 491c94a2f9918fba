/*
 * Turns problem values into one translated sentence each, and writes distances and coordinates in
 * the operator's locale. Each describe() overload switches on the kind of its problem and hands
 * finer cases down: the station overload can pass its aim problem to the aim overload, which
 * passes on to locatorFaultText() or coordinatesText(). localNotation() is the shared source of
 * the side letters, so placeText() and the lettered example agree. Nothing is kept between calls:
 * locale and translations are looked up afresh, so a change of language shows in the next
 * sentence.
 */
#include "wording/AimWording.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace wording {

using namespace geo;

namespace {

// Gives free functions a tr() with the context "Aiming". Translations are found by that name, so
// renaming it would cut these sentences off from them.
class Words {
    Q_DECLARE_TR_FUNCTIONS(Aiming)
};

QString number(double value)
{
    // At most 8 significant digits, without trailing zeros: 95.5 stays 95.5 and 123.456789 becomes
    // 123.45679, with the locale's decimal separator.
    return QLocale().toString(value, 'g', 8);
}

QString locatorText(LocatorProblem problem)
{
    // Without a default the compiler can warn when a new problem has no sentence; a value no case
    // names gets the empty string below.
    switch (problem) {
    case LocatorProblem::Length:
        return Words::tr("A locator has 4, 6, 8 or 10 characters.");
    case LocatorProblem::FieldLetters:
        return Words::tr("Not a locator: its first two letters run from A to R.");
    case LocatorProblem::SquareDigits:
        return Words::tr("Not a locator: its third and fourth characters are digits.");
    case LocatorProblem::SubsquareLetters:
        return Words::tr("Not a locator: its fifth and sixth letters run from A to X.");
    case LocatorProblem::ExtendedDigits:
        return Words::tr("Not a locator: its seventh and eighth characters are digits.");
    case LocatorProblem::ExtendedLetters:
        return Words::tr("Not a locator: its ninth and tenth letters run from A to X.");
    }
    return QString();
}

// Which character of a locator is out of range, and what its pair takes.
QString locatorFaultText(const AimProblem &problem)
{
    // An index outside the text, such as -1, leaves no character to quote, so the general sentence
    // has to do.
    if (problem.locatorFault < 0 || problem.locatorFault >= problem.text.size())
        return locatorText(problem.locator);
    // Counted from 1 for the reader: index 4 is told as character 5.
    const qsizetype place = problem.locatorFault + 1;
    const QChar character = problem.text.at(problem.locatorFault);
    switch (problem.locator) {
    case LocatorProblem::FieldLetters:
        return Words::tr("Not a locator: its character %1 (%2) is out of range; the first two "
                         "letters run from A to R.")
            .arg(place)
            .arg(character);
    case LocatorProblem::SubsquareLetters:
        return Words::tr("Not a locator: its character %1 (%2) is out of range; the fifth and "
                         "sixth letters run from A to X.")
            .arg(place)
            .arg(character);
    case LocatorProblem::ExtendedLetters:
        return Words::tr("Not a locator: its character %1 (%2) is out of range; the ninth and "
                         "tenth letters run from A to X.")
            .arg(place)
            .arg(character);
    // Length and digit problems get the general sentence even when the index is valid.
    default:
        return locatorText(problem.locator);
    }
}

QString coordinatesText(const CoordinateProblem &problem)
{
    switch (problem.kind) {
    case CoordinateProblem::NotCoordinates:
        // The samples are built for the current locale, so the advice uses the decimal separator
        // and side letters the operator is used to.
        return Words::tr("Not coordinates: write them as %1 or as %2.")
            .arg(signedCoordinatesExample(), lettersCoordinatesExample());
    case CoordinateProblem::LatitudeRange:
        return Words::tr("Latitude %1 is beyond 90.").arg(number(problem.value));
    case CoordinateProblem::LongitudeRange:
        return Words::tr("Longitude %1 is beyond 180.").arg(number(problem.value));
    case CoordinateProblem::SignAndHemisphere:
        return Words::tr("Give the side with a sign or with a letter (N, S, E, W), not both.");
    case CoordinateProblem::SameAxisTwice:
        return Words::tr("One number is a latitude (N or S), the other a longitude (E or W).");
    }
    return QString();
}

} // namespace

QString describe(const AimProblem &problem)
{
    switch (problem.kind) {
    case AimProblem::Empty:
        return Words::tr("Type a locator, coordinates, a callsign or a prefix.");
    case AimProblem::NotUnderstood:
        return Words::tr("\"%1\" is not a locator, coordinates, a heading or a callsign.")
            .arg(problem.text);
    case AimProblem::Locator:
        return locatorFaultText(problem);
    case AimProblem::Coordinates:
        return coordinatesText(problem.coordinates);
    case AimProblem::HeadingRange:
        return Words::tr("A heading runs from 0 to 359.");
    case AimProblem::NoCountryFile:
        return Words::tr(
                   "%1 looks like a callsign, but no country file is loaded to look it up in.")
            .arg(problem.text);
    case AimProblem::UnknownCallsign:
        return Words::tr("%1 is not a known callsign or prefix.").arg(problem.text);
    }
    return QString();
}

QString describe(const StationProblem &problem)
{
    switch (problem.kind) {
    case StationProblem::Empty:
        return Words::tr("Give the station's locator or its coordinates.");
    case StationProblem::NotAPlace:
        return Words::tr("\"%1\" is not a place: give the station's locator (such as JN58td) or "
                         "its coordinates (such as %2).")
            .arg(problem.aim.text, signedCoordinatesExample());
    case StationProblem::Unreadable:
        // The whole aim problem travels with the station problem, so a bad locator given for the
        // station is explained as precisely as one typed as an aim.
        return describe(problem.aim);
    }
    return QString();
}

QString describe(const CountryFileProblem &problem)
{
    using Problem = CountryFileProblem;
    switch (problem.kind) {
    case Problem::Missing:
        return Words::tr("The country file %1 does not exist.").arg(problem.path);
    case Problem::Unreadable:
        return Words::tr("The country file %1 cannot be read: %2.")
            .arg(problem.path, qt_error_string(problem.errorCode));
    case Problem::NotARegularFile:
        return Words::tr("The country file %1 is not a regular file.").arg(problem.path);
    case Problem::TooLarge:
        // The limit is told in units of 1,048,576 bytes and taken from the constant, so the
        // sentence follows when the constant changes.
        return Words::tr("%1 is too large for a country file (more than %2 MB).")
            .arg(problem.path)
            .arg(kMaxCountryFileBytes / (1024 * 1024));
    case Problem::Empty:
        return Words::tr("%1 holds no country: it is not a country file in the CTY format.")
            .arg(problem.path);
    case Problem::Cancelled:
        return Words::tr("Reading the country file %1 was stopped.").arg(problem.path);
    case Problem::Malformed:
        // Malformed has a second level: it leaves the switch here so that its reason and line
        // number can be worked into the sentence at the end.
        break;
    }
    QString reason;
    switch (problem.reason) {
    case Problem::NoReason:
    // Shared with NoReason, so that a malformed file without a stated reason still gets a complete
    // sentence.
    case Problem::HeaderFields:
        reason = Words::tr("a country's first line needs eight fields, each ended by a colon");
        break;
    case Problem::ZoneNumber:
        reason = Words::tr("a CQ or ITU zone is not a number in range");
        break;
    case Problem::PositionNumber:
        reason = Words::tr("a latitude or longitude is not a number in range");
        break;
    case Problem::OffsetNumber:
        reason = Words::tr("a UTC offset is not a number");
        break;
    case Problem::EmptyPrefix:
        reason = Words::tr("a prefix is empty");
        break;
    case Problem::BadOverride:
        reason = Words::tr("an override in brackets is not closed or not a number");
        break;
    case Problem::Unterminated:
        reason = Words::tr("the last country's prefixes lack their semicolon");
        break;
    case Problem::NotText:
        reason = Words::tr("it holds control characters");
        break;
    }
    return Words::tr("%1 is not a country file in the CTY format: line %2: %3.")
        .arg(problem.path)
        .arg(problem.line)
        .arg(reason);
}

QString kilometres(double km)
{
    // llround() takes halves away from zero, so 1234.5 becomes 1235. The distance must be finite
    // and fit the integer type, or the rounded result is unspecified.
    return Words::tr("%1 km").arg(QLocale().toString(qlonglong(std::llround(km))));
}

QString placeText(GeoPoint point)
{
    const CoordinateNotation local = localNotation();
    // The sign is dropped here and comes back as a side letter below: latitude -33.8688 reads
    // 33.8688° S. Zero counts as north and as east.
    const QString latitude = QLocale().toString(std::abs(point.latitude), 'f', 4);
    const QString longitude = QLocale().toString(std::abs(point.longitude), 'f', 4);
    return Words::tr("%1° %2, %3° %4")
        .arg(latitude, point.latitude < 0 ? local.south : local.north, longitude,
             point.longitude < 0 ? local.west : local.east);
}

CoordinateNotation localNotation()
{
    CoordinateNotation local;
    const QString point = QLocale().decimalPoint();
    // The notation holds a single character, so a longer separator is passed over and the value
    // CoordinateNotation starts with stays.
    if (point.size() == 1)
        local.decimalPoint = point.at(0);
    // These letters are translated one by one, and a translation may differ from the English
    // letter, as German does with O for east.
    local.north = Words::tr("N");
    local.south = Words::tr("S");
    local.east = Words::tr("E");
    local.west = Words::tr("W");
    return local;
}

QString signedCoordinatesExample()
{
    // Both sample values are positive, so the signed form appears without any sign.
    const QString latitude = QLocale().toString(48.15, 'f', 2);
    const QString longitude = QLocale().toString(11.58, 'f', 2);
    // A comma between them would read as part of a number there.
    const bool decimalComma = localNotation().decimalPoint == u',';
    return latitude + (decimalComma ? QStringLiteral(" ") : QStringLiteral(", ")) + longitude;
}

QString lettersCoordinatesExample()
{
    const CoordinateNotation local = localNotation();
    // Each letter follows its number directly and a blank parts the pair, so this form needs no
    // special case for a decimal comma.
    return QLocale().toString(48.15, 'f', 2) + local.north + QLatin1Char(' ') +
           QLocale().toString(11.58, 'f', 2) + local.east;
}

} // namespace wording
