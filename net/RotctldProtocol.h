#pragma once

#include "angle/Bearing.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <variant>

// Hamlib's rotctld network protocol, as the panel speaks it to other programs;
// pure code: no socket, no session. One request line at a time:
//
//   bytes from a client --takeRequestLine()--> one line, without its end
//   line --parseRequestLine()--> Request: a command, a blank line, or a refusal
//   Request --actionFor()--> RotatorAction: go to, park, turn, stop, or nothing
//   Request + RotatorView --respond()--> the reply bytes and whether to hang
//       up; for set_pos, park, move and stop with good arguments, the action
//       to hand the session instead, whose outcome the server answers with
//       formatStatusReply() (whether it changes anything, whether the
//       controller can take it now, is the session's to decide)
//
// Nothing here can ask for anything but a heading, the park position, a turn
// or a stop: the modem's power has no command. Every azimuth, asked or
// answered, is the antenna's bearing (the session crosses the calibration
// offset and chooses the controller's go-to). docs/rotctld-protocol.md
// records the exchanges with Hamlib's own rotctld that this follows.
namespace net::rotctld {

// Status numbers as they travel in "RPRT n" (Hamlib's error codes, negated).
enum class HamlibStatus : int {
    Ok = 0,
    InvalidParameter = -1, // malformed or out-of-range arguments
    NotImplemented = -4,   // unknown command, or one this controller has not
                           // (park with no park position set)
    TimedOut = -5,         // no live heading, or the line takes no bytes
    IoError = -6,          // the serial port is not open
    ProtocolError = -8,    // a request line too long to be one
};

// The longest request line a server should buffer before refusing the client.
inline constexpr qsizetype kMaxRequestLineLength = 1024;

// Direction numbers of the move command.
inline constexpr int kMoveUp = 2;
inline constexpr int kMoveDown = 4;
inline constexpr int kMoveLeft = 8;
inline constexpr int kMoveRight = 16;

// What set_pos takes: azimuths as trackers write them for rotators that run
// -180..180 or 0..450 as well as 0..360, and any elevation a tracker may
// send (this rotator has no elevation axis; it is ignored).
inline constexpr double kMinAzimuth = -180.0;
inline constexpr double kMaxAzimuth = 540.0;
inline constexpr double kMinElevation = -90.0;
inline constexpr double kMaxElevation = 180.0;

// What dump_state announces. Hamlib's clients and proxies check set_pos
// against these before sending, so they are what we take; the elevation
// range is a tracker's sky, so that the elevation it sends passes. Any
// azimuth in it is a bearing, whatever the calibration offset and the end
// stop: the session finds the travel to it, so the range does not move with
// the offset.
inline constexpr double kAnnouncedMinAzimuth = kMinAzimuth;
inline constexpr double kAnnouncedMaxAzimuth = kMaxAzimuth;
inline constexpr double kAnnouncedMinElevation = 0.0;
inline constexpr double kAnnouncedMaxElevation = 90.0;

struct GetPosition {};
struct SetPosition {
    double azimuth = 0.0;
    double elevation = 0.0;
};
struct Stop {};
struct Park {};
struct Move {
    int direction = 0;
    int speed = 0;
};
struct GetInfo {};
struct DumpState {};
struct Quit {};

using Command = std::variant<GetPosition, SetPosition, Stop, Park, Move, GetInfo, DumpState, Quit>;

struct Request {
    enum class Kind {
        Blank,   // nothing but blanks: no reply
        Command, // a documented command with well-formed arguments
        Refused, // answered with refusal and nothing else
    };
    Kind kind = Kind::Blank;
    Command command;
    HamlibStatus refusal = HamlibStatus::Ok;
    // Extended response protocol: the line began with '+', ';', '|' or ','.
    bool extended = false;
    // Between the records of an extended reply; '+' asks for a line feed.
    char separator = '\n';
    // First record of an extended reply: the long name, a colon and the
    // arguments as received ("set_pos: 90 45"). Empty when the command is unknown.
    QByteArray echo;
};

// Takes the first complete line out of pending and returns it without its end
// (LF, CR, or CR LF). Nothing while pending holds no line end. A CR LF split
// between two reads gives an extra empty line, which is blank.
std::optional<QByteArray> takeRequestLine(QByteArray &pending);

// One request line, without its end. Commands in short form (p P S K M _ q Q)
// or long form (\get_pos \set_pos \stop \park \move \get_info \dump_state
// \quit), arguments separated by blanks, numbers in plain decimal notation
// with a decimal point or a decimal comma (trackers in such locales write one).
Request parseRequestLine(QByteArrayView line);

// The bearing a set_pos azimuth asks for: -180..540 taken modulo 360 (the
// go-to that reaches it is the session's choice); nothing outside -180..540
// or for a NaN.
std::optional<angle::AntennaBearing> bearingFor(double azimuth);

// Whether set_pos takes this elevation (a finite -90..180; it is then ignored).
bool elevationAccepted(double elevation);

// What set_pos takes and dump_state announces for the rotator served: by
// default the panel's own controller's (any bearing as trackers write it,
// elevations ignored); a rotator with an elevation axis gives its range, and
// the elevation asked for goes with the go-to.
struct RotatorLimits {
    double minAzimuth = kAnnouncedMinAzimuth;
    double maxAzimuth = kAnnouncedMaxAzimuth;
    bool hasElevation = false;
    double minElevation = kAnnouncedMinElevation;
    double maxElevation = kAnnouncedMaxElevation;

    friend bool operator==(const RotatorLimits &, const RotatorLimits &) = default;
};

struct RotatorAction {
    enum class Kind { None, GoTo, Park, TurnAnticlockwise, TurnClockwise, Stop };
    Kind kind = Kind::None;
    angle::AntennaBearing bearing; // GoTo only

    friend bool operator==(const RotatorAction &, const RotatorAction &) = default;
};

// The turn a move direction asks for: 8 (left) anticlockwise, 16 (right)
// clockwise; nothing for any other direction.
std::optional<RotatorAction::Kind> turnFor(int direction);

// What a request asks of the rotator, whatever the port's state: None for
// blank and refused lines, queries, quit and arguments out of range.
RotatorAction actionFor(const Request &request, const RotatorLimits &limits = {});

// What the session knows when a request arrives.
struct RotatorView {
    bool portOpen = false;
    // Where the antenna points, in its own frame, while the heading is live:
    // a reply of this connection gave it and the controller still answers.
    // Nothing otherwise, even when one was seen earlier: it is no longer
    // where the antenna is. Answered in whole degrees, north as 360, as the
    // panel shows it.
    std::optional<angle::AntennaBearing> heading;
    // With heading, for a rotator with an elevation axis: answered as
    // rotctld does, with two decimals; 0 without one.
    std::optional<double> elevation;
    RotatorLimits limits;
};

struct Response {
    // To hand to the session; the reply is then empty, and the server
    // answers with the status of what the session made of it.
    RotatorAction action;
    // A go-to's elevation, for a rotator with an elevation axis.
    std::optional<double> elevation;
    QByteArray reply;    // to send back; empty for blank lines, quit and actions
    bool hangUp = false; // quit: close the connection after the reply
};

// set_pos, move and stop have their arguments checked first, as rotctld does
// (-1 whatever the port); good ones, and park, become the action, answered
// by the server: 0 when the session sent it or it changes nothing, -6 with
// no port open, -5 while the controller does not answer or the line takes
// no bytes (a go-to or turn is then refused, a stop still handed over), -4
// for park with no park position.
Response respond(const Request &request, const RotatorView &rotator);

// "RPRT n" for a request, with the extended header when it asked for one. For
// failures found outside this code, such as a session that refused a command.
QByteArray formatStatusReply(const Request &request, HamlibStatus status);

// What get_info answers: the panel's name and version.
QByteArray infoText();

} // namespace net::rotctld
