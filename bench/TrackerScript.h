#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// What gpredict sends to a rotator while it tracks a satellite, as seen on
// the wire (Hamlib's rotctld protocol): every cycle it asks where the
// antenna is ("p") and sends the target ("P az el", two decimals, in the
// number format of its locale and the azimuth type of the rotator's
// settings); when it disengages, "S" and "q". The target moves at a steady
// rate, the elevation stays the same, so with an azimuth-only rotator the
// target never seems reached and "P" goes out every cycle.
//
// The relay-chatter benchmark runs it for minutes; the system tests run it
// for seconds against the real program.
namespace tracker {

enum class AzimuthType {
    From0To360,        // gpredict's "0° → 180° → 360°"
    FromMinus180To180, // gpredict's "-180° → 0° → +180°"
};

struct Options {
    QHostAddress host = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 4533;
    double startAzimuth = 100.0;   // 0..360
    double degreesPerSecond = 0.1; // how fast the target moves
    double elevation = 20.0;
    AzimuthType azimuthType = AzimuthType::From0To360;
    bool decimalComma = false; // as gpredict writes numbers with LANG=de_DE.UTF-8
    int cycleMs = 800;
    int durationMs = 10000;
    int replyTimeoutMs = 5000;
    // When set, the target's azimuth at that many seconds into the script
    // (any number of turns), in place of the steady rate above.
    std::function<double(double seconds)> azimuthAt;
};

// One "p" answered with a position: when, where the target stood (as the
// cycle sends it) and the azimuth the server gave.
struct PositionSample {
    qint64 ms = 0;
    double target = 0.0;
    double azimuth = 0.0;
};

struct Outcome {
    QString failure; // empty when the script ran to its end
    int cycles = 0;
    int positionsRead = 0;        // "p" answered with a position
    int positionErrors = 0;       // "p" answered with RPRT n
    int setPositionsSent = 0;     // "P" requests
    int setPositionsDone = 0;     // answered RPRT 0
    QList<int> setPositionErrors; // the n of each RPRT n (n != 0)
    // The whole-degree headings the targets stand for (modulo 360, rounded,
    // 359 at most), each counted once.
    QSet<int> wholeDegreeTargets;
    QByteArray lastPosition; // the last "p" reply with a position
    bool stopDone = false;   // "S" answered RPRT 0
    QList<PositionSample> positions;
};

// Runs the script against the server at options.host:port, letting the
// calling thread's event loop run while it waits.
Outcome run(const Options &options);

// A pass near its top that crosses north: from 60 degrees down through 10, 0,
// 350 to pastNorth degrees beyond north (60: to 300) at degreesPerSecond,
// continuous (..., 0.3, 0.1, 359.9, ...). The azimuth at that many seconds,
// and the seconds the pass takes.
double northPassAzimuth(double seconds, double degreesPerSecond, double pastNorth);
double northPassSeconds(double degreesPerSecond, double pastNorth);

// The angle between two bearings, 0..180 degrees.
double angularDistance(double a, double b);

// An azimuth (any number of turns) as gpredict writes it for a rotator of
// that type: in its range, to two decimals.
double azimuthAsSent(double azimuth, AzimuthType type);

// The "P" request of one cycle, as gpredict formats it.
QByteArray setPositionRequest(double azimuth, double elevation, AzimuthType type,
                              bool decimalComma);

// The whole-degree heading a set_pos azimuth stands for on this controller:
// modulo 360, rounded, 359 at most.
int wholeDegreeHeading(double azimuth);

} // namespace tracker
