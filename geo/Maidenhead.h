#pragma once

#include "geo/GeoPoint.h"
#include "geo/Result.h"

#include <QString>
#include <QStringView>

// Maidenhead grid locators of 4, 6, 8 or 10 characters: field (two letters
// A..R), square (two digits), subsquare (two letters A..X), extended square
// (two digits), extended subsquare (two letters A..X), in any letter case.
// A locator stands for its cell's centre, as loggers aim at it.
namespace geo {

enum class LocatorProblem {
    Length,           // not 4, 6, 8 or 10 characters
    FieldLetters,     // the first pair is not two letters A..R
    SquareDigits,     // the second pair is not two digits
    SubsquareLetters, // the third pair is not two letters A..X
    ExtendedDigits,   // the fourth pair is not two digits
    ExtendedLetters,  // the fifth pair is not two letters A..X
};

// Letters and digits alternating in pairs, 4 to 10 characters: what reads as
// a locator to an operator, whether or not its letters are in range.
bool hasLocatorShape(QStringView text);

// The centre of the locator's cell.
Result<GeoPoint, LocatorProblem> locatorCentre(QStringView text);

// Where (from 0) the first character out of its pair's range is in a text of
// 4 to 10 characters, as locatorCentre() reads it; -1 when there is none.
qsizetype locatorFaultAt(QStringView text);

// The locator written as operators write it: "JN58td25xx".
QString canonicalLocator(QStringView text);

// The locator of the given length (4..10, even) whose cell holds point.
QString locatorOf(GeoPoint point, int length = 6);

} // namespace geo
