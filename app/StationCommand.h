#pragma once

#include <QString>

// `ombrelbeam --set-station VALUE`: stores where the antenna stands, a
// Maidenhead locator (4 to 10 characters) or coordinates, in folder, and
// says so on standard output. A value that is no such place is refused on
// standard error with exit status 2 and nothing is stored; a settings file
// that cannot be written gives status 1. Returns the process exit status.
int runSetStation(const QString &folder, const QString &value);

inline constexpr int kBadStationValue = 2;
