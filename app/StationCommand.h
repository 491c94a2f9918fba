#pragma once

#include <QString>
#include <QStringList>

// `ombrelbeam --set-station VALUE`: stores where the antenna stands, a
// Maidenhead locator (4 to 10 characters) or coordinates, in folder, and
// says so on standard output. A value that is no such place is refused on
// standard error with exit status 2 and nothing is stored; a settings file
// that cannot be written gives status 1. Returns the process exit status.
int runSetStation(const QString &folder, const QString &value);

inline constexpr int kBadStationValue = 2;

// Coordinates typed unquoted arrive as several words, and QCommandLineParser
// takes "-74.0" for the options -7, -4, -. and -0. The words that follow
// --set-station (or --set-station=VALUE) up to the next option are joined
// into its value here, before the parser sees them: "--set-station 40.7,
// -74.0" becomes "--set-station=40.7, -74.0". A word that begins with a minus
// sign and a digit or a point is a number, not an option. arguments[0] is
// the program; everything after "--" is left alone.
QStringList withStationWordsJoined(QStringList arguments);

// After the parser refused a command line: whether it holds --set-station
// and the parser took a word for letters of options (unknownOptions, such as
// W, 7 and 4 of "-W74"), when that word was most likely part of the place.
bool placeNeedsQuotes(const QStringList &arguments, const QStringList &unknownOptions);
// What to say then.
QString quoteStationAdvice();
