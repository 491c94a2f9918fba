#pragma once

#include "sim/ControllerModel.h"

#include <QString>

namespace sim {

// What the command line asked for; main() fills it in and checks the ranges.
struct SimOptions {
    QString linkPath;   // --link: symbolic link to the pseudo-terminal
    QString devicePath; // --device: a real serial device instead
    double speed = ControllerModel::kDefaultSpeed;
    double heading = ControllerModel::kHighEndStop;
    bool modemOn = false;
    int replyDelayMs = 0;
    int splitPauseMs = 0; // 0: replies go out whole
    int splitAt = 3;      // bytes in the first burst of a split reply
    qint64 noiseBytes = 0;
    quint32 noiseSeed = 0;
    int silentAfterPolls = -1; // -1: never falls silent
    int closeAfterMs = -1;     // -1: never closes the line
};

} // namespace sim
