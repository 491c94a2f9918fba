#pragma once

#include <QByteArray>
#include <QList>

namespace sim {

// The rotator controller at the antenna site as plain logic: it cuts the
// received bytes into commands, carries them out and moves the antenna when
// told how much time has passed. No I/O and no clock of its own.
class ControllerModel {
public:
    static constexpr double kDefaultSpeed = 6.0; // degrees a second
    static constexpr double kLowEndStop = 0.0;
    static constexpr double kHighEndStop = 360.0;
    // Anything longer than a go-to cannot be a command; the rest of such a
    // line is dropped so noise without a carriage return cannot grow memory.
    static constexpr qsizetype kMaxLineLength = 64;

    enum class Motion { Still, Anticlockwise, Clockwise, GoTo };

    enum class Verdict {
        Poll,
        Anticlockwise,
        Clockwise,
        Stop,
        GoTo,
        PowerOn,
        PowerOff,
        WrongCheckDigit,
        HeadingOutOfRange,
        Unknown,
    };

    struct Command {
        QByteArray text; // the line without its carriage return
        Verdict verdict;
        QByteArray reply; // the status reply, for a poll only
    };

    // Why advance() brought the antenna to a halt.
    enum class Halt { None, EndStop, Target };

    explicit ControllerModel(double speed = kDefaultSpeed, double heading = kHighEndStop,
                             bool modemOn = false);

    // Takes bytes as they come off the line and carries out every command
    // they complete. A command ends with a carriage return; line feeds are
    // skipped, so a terminal that sends CR LF works too.
    QList<Command> receive(const QByteArray &bytes);

    // Carries out one line (without its carriage return).
    Command execute(const QByteArray &line);

    // Moves the antenna by what the set speed covers in milliseconds.
    Halt advance(qint64 milliseconds);

    double heading() const { return m_heading; }
    // What a poll reports: 1..360, north as 360, never 0.
    int reportedHeading() const;
    bool modemOn() const { return m_modemOn; }
    Motion motion() const { return m_motion; }
    int target() const { return m_target; }
    double speed() const { return m_speed; }

    // "+", the modem digit, three heading digits and a carriage return.
    QByteArray statusReply() const;

    static const char *verdictName(Verdict verdict);

private:
    double m_speed;
    double m_heading;
    bool m_modemOn;
    Motion m_motion = Motion::Still;
    int m_target = 0;
    QByteArray m_line;
};

} // namespace sim
