#pragma once

#include "angle/Travel.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The texts that travel on the line to the rotator controller: the seven
// commands we send and the one status reply we understand. No I/O here.
namespace rotator {

// Every command ends with a carriage return and nothing else.
inline constexpr char kCommandEnd = '\r';

inline constexpr char kPollLetter = 'C';
inline constexpr char kAnticlockwiseLetter = 'L';
inline constexpr char kClockwiseLetter = 'R';
inline constexpr char kStopLetter = 'S';
inline constexpr char kGoToLetter = 'M';
inline constexpr char kPowerOnLetter = 'P';
inline constexpr char kPowerOffLetter = 'O';

// GoTo is built by buildGoToCommand(), the others by buildCommand().
enum class Command { Poll, Anticlockwise, Clockwise, Stop, PowerOn, PowerOff, GoTo };

// A command text, ready to be written as it stands (8-bit ASCII).
using RotatorCommand = QByteArray;

// One of the six one-letter commands (not GoTo).
RotatorCommand buildCommand(Command command);

// "M", hundreds, tens, units, check digit, CR. The check digit is the digit
// sum modulo 10 (299 gives M2990).
RotatorCommand buildGoToCommand(angle::GoToHeading heading);

// The check digit alone, of a whole number 0..999.
int goToCheckDigit(int heading);

// Which command a text is, when it is exactly one of the seven as we build
// them: a letter and CR, or "M", three digits of a heading 0..359, its check
// digit and CR. Anything else is no command and must never reach the line.
std::optional<Command> commandOf(const QByteArray &text);

struct StatusReply {
    bool found = false;   // the text holds a "+"
    bool modemOn = false; // meaningful only when found
    QString headingText;  // at most three characters; empty when not found
};

// Decodes one reply text (control characters already turned into tokens).
StatusReply decodeReply(const QString &replyText);

// The heading a heading text stands for, 1..360 (north is 360), or nothing
// when the text is not a whole number or gives 0.
std::optional<quint16> headingValue(const QString &headingText);

} // namespace rotator
