#pragma once

#include <QString>
#include <QStringList>

// `ombrelbeam --set-antenna KEY=VALUE ...`: changes the antenna's settings
// (Vora.antenna in folder) one key at a time, the others keeping what is
// stored, and prints them all as stored. Every pair is checked before
// anything is written: a key that is not one, a key given twice or a value
// out of its range is named on standard error with exit status 2, and
// nothing is stored. A settings file that cannot be written, or a stored
// one that cannot be read (it is not overwritten), gives status 1. Returns
// the process exit status.
int runSetAntenna(const QString &folder, const QStringList &pairs);

inline constexpr int kBadAntennaValue = 2;
