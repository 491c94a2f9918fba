#pragma once

#include "angle/Bearing.h"
#include "angle/Travel.h"
#include "net/RotctldProtocol.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The rotor messages that N1MM Logger+ and loggers that copy it send by UDP;
// pure code: no socket, no session.
//
//   datagram --parseRotorMessage()--> a go-to or a stop for a named rotor,
//       or why it was refused
//   message --isForRotor()--> whether this panel's rotor is meant
//   go-to --bearingFor(), endsOf()--> the bearing to turn the antenna to,
//       with one end or either end (the session chooses the go-to)
//
// A go-to: <N1MMRotor><rotor>NAME</rotor><goazi>55.0</goazi>
//   <offset>0.0</offset><bidirectional>0</bidirectional><freqband>14</freqband>
//   </N1MMRotor>
// A stop:  <N1MMRotor><stop><rotor>NAME</rotor><freqband>14</freqband></stop>
//   </N1MMRotor>
// Nothing else can be asked: the modem's power has no message.
namespace net::n1mm {

// Where N1MM Logger+ sends its rotor messages by default.
inline constexpr quint16 kDefaultPort = 12040;
// A rotor message is a few hundred bytes; anything far longer is not one.
inline constexpr qsizetype kMaxDatagramBytes = 4096;

struct RotorMessage {
    enum class Kind { GoTo, Stop };
    Kind kind = Kind::GoTo;
    QString rotor;        // as sent, blanks around it removed; may be empty
    double azimuth = 0.0; // GoTo: <goazi>
    double offset = 0.0;  // GoTo: <offset>, 0 when missing
    bool bidirectional = false;
    QString band; // <freqband>, as sent; for the log only
};

// Why a datagram is not taken.
enum class RefusalReason {
    Oversize,        // longer than kMaxDatagramBytes
    NotXml,          // not well-formed XML, or one with a document type
    NotRotorMessage, // well-formed, but its root is not <N1MMRotor>
    NoAzimuth,       // neither a <goazi> nor a <stop>
    BadNumber,       // <goazi> or <offset> not a finite decimal number
    OutOfRange,      // <goazi>, or it plus <offset>, outside kMinAzimuth..kMaxAzimuth
};

// The azimuths a go-to may name, <goazi> alone and with <offset> added: what
// rotctld's set_pos takes (-180..540), so that a logger set up for a rotator
// that runs -180..180 or 0..450 works, and a number far beyond any turn
// (1e300) is refused rather than folded into some heading.
inline constexpr double kMinAzimuth = rotctld::kMinAzimuth;
inline constexpr double kMaxAzimuth = rotctld::kMaxAzimuth;

// One datagram as it arrived. Elements other than those above are skipped;
// of a repeated element the last counts; a <stop> anywhere in the message
// makes it a stop. Trailing NUL bytes (some senders add one) are ignored.
std::optional<RotorMessage> parseRotorMessage(QByteArrayView datagram, RefusalReason *why);

// Whether a message is meant for the rotor named wanted: every message when
// wanted is empty, otherwise one whose name matches it (blanks around
// either and letter case do not count).
bool isForRotor(const RotorMessage &message, const QString &wanted);

// The bearing a go-to message asks for: azimuth plus offset (as parsed:
// within kMinAzimuth..kMaxAzimuth), modulo 360. The offset is the logger's
// own; the panel's calibration offset is the session's.
angle::AntennaBearing bearingFor(const RotorMessage &message);

// Which ends of the antenna may turn to it: either end of a bidirectional
// antenna (<bidirectional>1), the front of any other.
angle::Ends endsOf(const RotorMessage &message);

} // namespace net::n1mm
