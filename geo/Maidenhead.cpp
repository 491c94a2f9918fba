/*
 * Converts Maidenhead locators to coordinates and back by walking one table of pair sizes,
 * coarsest pair first. Reading checks the length, then looks for the first bad character, and only
 * then adds up the steps, so a step of -1 never enters the sum. Writing runs the same table the
 * other way, taking whole steps off what remains. Both count from 180 W and 90 S.
 */
#include "geo/Maidenhead.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace geo {

namespace {

// Each pair divides the cell of the one before: its base, and the size of
// one step in degrees of longitude (latitude steps are half as large).
struct PairKind {
    char first;
    int base;
    double lonStep;
};

// Each lonStep is the one before divided by this pair's base: 20 / 10 = 2, then 2 / 24, 2 / 240
// and 2 / 5760.
constexpr std::array<PairKind, 5> kPairs = {{
    {'A', 18, 20.0},
    {'0', 10, 2.0},
    {'A', 24, 2.0 / 24},
    {'0', 10, 2.0 / 240},
    {'A', 24, 2.0 / 5760},
}};

// In the order of kPairs, since a fault's index / 2 picks the entry: index 5 gives
// SubsquareLetters.
constexpr std::array<LocatorProblem, 5> kProblems = {
    LocatorProblem::FieldLetters,     LocatorProblem::SquareDigits,
    LocatorProblem::SubsquareLetters, LocatorProblem::ExtendedDigits,
    LocatorProblem::ExtendedLetters,
};

bool isLatinLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The step a character stands for in a pair of that kind, or -1.
int stepOf(QChar c, const PairKind &kind)
{
    // Upper-casing can turn a letter outside ASCII into one in range (dotless i becomes I), so
    // locatorFaultAt() asks isLatinLetter() as well.
    const char16_t u = c.toUpper().unicode();
    const int step = int(u) - int(kind.first);
    return step >= 0 && step < kind.base ? step : -1;
}

bool validLength(qsizetype length)
{
    return length >= 4 && length <= 10 && length % 2 == 0;
}

} // namespace

bool hasLocatorShape(QStringView text)
{
    if (!validLength(text.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool letterPair = (i / 2) % 2 == 0;
        if (letterPair ? !isLatinLetter(text[i]) : !isDigit(text[i]))
            return false;
    }
    return true;
}

qsizetype locatorFaultAt(QStringView text)
{
    // A wrong length gives -1 too, so -1 alone does not make a text valid; locatorCentre() tests
    // the length first.
    if (!validLength(text.size()))
        return -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const PairKind &kind = kPairs[size_t(i / 2)];
        const bool rightKind = kind.first == 'A' ? isLatinLetter(text[i]) : isDigit(text[i]);
        if (!rightKind || stepOf(text[i], kind) < 0)
            return i;
    }
    return -1;
}

Result<GeoPoint, LocatorProblem> locatorCentre(QStringView text)
{
    if (!validLength(text.size()))
        return LocatorProblem::Length;
    if (const qsizetype fault = locatorFaultAt(text); fault >= 0)
        return kProblems[size_t(fault / 2)];
    double longitude = -180;
    double latitude = -90;
    double lonStep = 0;
    for (qsizetype pair = 0; pair < text.size() / 2; ++pair) {
        const PairKind &kind = kPairs[size_t(pair)];
        const int lonIndex = stepOf(text[pair * 2], kind);
        const int latIndex = stepOf(text[pair * 2 + 1], kind);
        lonStep = kind.lonStep;
        longitude += lonIndex * lonStep;
        latitude += latIndex * lonStep / 2;
    }
    // lonStep is still the last pair's, and the cell is half as tall as wide. "JN58" adds up to 10
    // E, 48 N with a step of 2, so its centre is 11 E, 48.5 N.
    return GeoPoint{latitude + lonStep / 4, longitude + lonStep / 2};
}

QString canonicalLocator(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = (i < 2) ? result[i].toUpper() : result[i].toLower();
    return result;
}

QString locatorOf(GeoPoint point, int length)
{
    // An odd length drops to the even one below before the clamp: 7 gives 6, 3 gives 4.
    length = std::clamp(length - length % 2, 4, 10);
    // A hair inside the edges, so 180 E and 90 N stay in the last cell.
    double longitude = std::clamp(point.longitude + 180.0, 0.0, 360.0 - 1e-9);
    double latitude = std::clamp(point.latitude + 90.0, 0.0, 180.0 - 1e-9);
    QString result;
    for (int pair = 0; pair < length / 2; ++pair) {
        const PairKind &kind = kPairs[size_t(pair)];
        // The cap keeps a quotient that rounds up to the base from writing a character past the
        // pair's last.
        const int lonIndex = std::min(kind.base - 1, int(std::floor(longitude / kind.lonStep)));
        const int latIndex =
            std::min(kind.base - 1, int(std::floor(latitude / (kind.lonStep / 2))));
        longitude -= lonIndex * kind.lonStep;
        latitude -= latIndex * kind.lonStep / 2;
        const char16_t first = pair >= 2 && kind.first == 'A' ? u'a' : char16_t(kind.first);
        result += QChar(char16_t(first + lonIndex));
        result += QChar(char16_t(first + latIndex));
    }
    return result;
}

} // namespace geo
