/*
 * Turns problems met while reading an aim, a station or a country file into sentences for the
 * operator, and writes distances and places in the default locale. The describe() overloads choose
 * a sentence by the problem's kind and put its details in. The one for stations hands an
 * unreadable aim on to the one for aims, which leaves locators and coordinates to two helpers.
 * Nothing is kept between calls, so the wording follows the translators and locale in force at
 * that moment.
 */
#include "geo/AimWording.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace geo {

namespace {

// Free functions have no class to give them a translation context, so it is named here and has to
// agree with the catalogues. Without a translation the English text comes back.
QString tr(const char *text)
{
    return QCoreApplication::translate("Aiming", text);
}

// At most eight significant digits without trailing zeros: 95.5 stays 95.5, or 95,5 where the
// locale writes a comma.
QString number(double value)
{
    return QLocale().toString(value, 'g', 8);
}

// There is no default case, so a compiler can warn when an enumerator is added without a sentence.
// A value outside the enumeration gives an empty text.
QString locatorText(LocatorProblem problem)
{
    switch (problem) {
    case LocatorProblem::Length:
        return tr("A locator has 4, 6, 8 or 10 characters.");
    case LocatorProblem::FieldLetters:
        return tr("Not a locator: its first two letters run from A to R.");
    case LocatorProblem::SquareDigits:
        return tr("Not a locator: its third and fourth characters are digits.");
    case LocatorProblem::SubsquareLetters:
        return tr("Not a locator: its fifth and sixth letters run from A to X.");
    case LocatorProblem::ExtendedDigits:
        return tr("Not a locator: its seventh and eighth characters are digits.");
    case LocatorProblem::ExtendedLetters:
        return tr("Not a locator: its ninth and tenth letters run from A to X.");
    }
    return QString();
}

// The number keeps the sign the parser gave it: "95S 18E" arrives as -95 and reads "Latitude -95
// is beyond 90."
QString coordinatesText(const CoordinateProblem &problem)
{
    switch (problem.kind) {
    case CoordinateProblem::NotCoordinates:
        return tr("Not coordinates: write them as 48.15, 11.58 or as 48.15N 11.58E.");
    case CoordinateProblem::LatitudeRange:
        return tr("Latitude %1 is beyond 90.").arg(number(problem.value));
    case CoordinateProblem::LongitudeRange:
        return tr("Longitude %1 is beyond 180.").arg(number(problem.value));
    case CoordinateProblem::SignAndHemisphere:
        return tr("Give the side with a sign or with a letter (N, S, E, W), not both.");
    case CoordinateProblem::SameAxisTwice:
        return tr("One number is a latitude (N or S), the other a longitude (E or W).");
    }
    return QString();
}

} // namespace

QString describe(const AimProblem &problem)
{
    switch (problem.kind) {
    case AimProblem::Empty:
        return tr("Type a locator, coordinates, a callsign or a prefix.");
    case AimProblem::NotUnderstood:
        return tr("\"%1\" is not a locator, coordinates, a heading or a callsign.")
            .arg(problem.text);
    case AimProblem::Locator:
        if (problem.unknownCallsignToo)
            return locatorText(problem.locator) + QLatin1Char(' ') +
                   tr("Nor is it a known callsign or prefix.");
        return locatorText(problem.locator);
    case AimProblem::Coordinates:
        return coordinatesText(problem.coordinates);
    case AimProblem::HeadingRange:
        return tr("A heading runs from 0 to 359.");
    case AimProblem::NoCountryFile:
        return tr("%1 looks like a callsign, but no country file is loaded to look it up in.")
            .arg(problem.text);
    case AimProblem::UnknownCallsign:
        return tr("%1 is not a known callsign or prefix.").arg(problem.text);
    }
    return QString();
}

// Both NotAPlace and Unreadable draw on the nested aim: the first only quotes its text, the second
// lets the aim's own wording explain it.
QString describe(const StationProblem &problem)
{
    switch (problem.kind) {
    case StationProblem::Empty:
        return tr("Give the station's locator or its coordinates.");
    case StationProblem::NotAPlace:
        return tr("\"%1\" is not a place: give the station's locator (such as JN58td) or "
                  "its coordinates (such as 48.15, 11.58).")
            .arg(problem.aim.text);
    case StationProblem::Unreadable:
        return describe(problem.aim);
    }
    return QString();
}

// Works in two steps: kinds with a sentence of their own return from the first switch, while
// Malformed leaves it to have its reason worded and joined with the path and the line.
QString describe(const CountryFileProblem &problem)
{
    using Problem = CountryFileProblem;
    switch (problem.kind) {
    case Problem::Missing:
        return tr("The country file %1 does not exist.").arg(problem.path);
    case Problem::Unreadable:
        return tr("The country file %1 cannot be read: %2.")
            .arg(problem.path, qt_error_string(problem.errorCode));
    case Problem::NotARegularFile:
        return tr("The country file %1 is not a regular file.").arg(problem.path);
    case Problem::TooLarge:
        // The limit is the constant CountryTable::read() checks against, given in units of 1024 *
        // 1024 bytes.
        return tr("%1 is too large for a country file (more than %2 MB).")
            .arg(problem.path)
            .arg(kMaxCountryFileBytes / (1024 * 1024));
    case Problem::Empty:
        return tr("%1 holds no country: it is not a country file in the CTY format.")
            .arg(problem.path);
    case Problem::Malformed:
        break;
    }
    QString reason;
    switch (problem.reason) {
    case Problem::NoReason:
    case Problem::HeaderFields:
        reason = tr("a country's first line needs eight fields, each ended by a colon");
        break;
    case Problem::ZoneNumber:
        reason = tr("a CQ or ITU zone is not a number in range");
        break;
    case Problem::PositionNumber:
        reason = tr("a latitude or longitude is not a number in range");
        break;
    case Problem::OffsetNumber:
        reason = tr("a UTC offset is not a number");
        break;
    case Problem::EmptyPrefix:
        reason = tr("a prefix is empty");
        break;
    case Problem::BadOverride:
        reason = tr("an override in brackets is not closed or not a number");
        break;
    case Problem::Unterminated:
        reason = tr("the last country's prefixes lack their semicolon");
        break;
    case Problem::NotText:
        reason = tr("it holds control characters");
        break;
    }
    return tr("%1 is not a country file in the CTY format: line %2: %3.")
        .arg(problem.path)
        .arg(problem.line)
        .arg(reason);
}

// Rounds to whole kilometres, halves away from zero: 1234.5 becomes 1235. As an integer it gets
// the locale's grouping and no decimals. Expects a finite distance.
QString kilometres(double km)
{
    return tr("%1 km").arg(QLocale().toString(qlonglong(std::llround(km))));
}

// The letter carries the side, so the numbers lose their sign: -33.9, 18.4 gives "33.9000° S,
// 18.4000° E" in an English locale. Zero counts as north and east.
QString placeText(GeoPoint point)
{
    const QString latitude = QLocale().toString(std::abs(point.latitude), 'f', 4);
    const QString longitude = QLocale().toString(std::abs(point.longitude), 'f', 4);
    return tr("%1° %2, %3° %4")
        .arg(latitude, point.latitude < 0 ? tr("S") : tr("N"), longitude,
             point.longitude < 0 ? tr("W") : tr("E"));
}

} // namespace geo
