/*
 * Plays the antenna controller: received bytes are gathered into lines, each finished line is
 * carried out at once, and the antenna's position follows from elapsed time. Commands set the
 * motion, the target or the modem flag but move nothing themselves; the heading changes in
 * advance() alone. The caller therefore has to advance the model to the present before handing it
 * new bytes. A poll is the one command that yields a reply, built from the state at that moment.
 */
#include "sim/ControllerModel.h"

#include "rotator/RotatorProtocol.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Go-to headings the panel can send.
constexpr int kMaxTarget = angle::GoToHeading::kMax;

// The controller's own check: the last digit of the sum of the three heading
// digits. Written apart from the panel's builder, so that a fault there shows
// here as a refused command.
bool checkDigitMatches(const QByteArray &goTo)
{
    // The caller must have checked that the line holds a letter and four digits. For heading 275
    // the sum is 2 + 7 + 5 = 14, so the check digit has to be 4.
    int sum = 0;
    for (qsizetype i = 1; i <= 3; ++i)
        sum += goTo.at(i) - '0';
    return QByteArray::number(sum).back() == goTo.at(4);
}

} // namespace

ControllerModel::ControllerModel(double speed, double heading, bool modemOn)
    : m_speed(speed)
    , m_heading(std::clamp(heading, kLowEndStop, kHighEndStop))
    , m_modemOn(modemOn)
{
}

// An unfinished command stays in m_line between calls, so it may arrive in any number of pieces,
// and one call may also complete several commands. They are returned in the order received.
QList<ControllerModel::Command> ControllerModel::receive(const QByteArray &bytes)
{
    QList<Command> commands;
    for (const char c : bytes) {
        if (c == rotator::kCommandEnd) {
            // A carriage return on its own executes an empty line, which comes back as Unknown.
            commands.append(execute(m_line));
            m_line.clear();
        } else if (c != '\n' && m_line.size() < kMaxLineLength) {
            m_line.append(c);
        }
    }
    return commands;
}

// The verdict starts as Unknown, and whatever matches no case below returns with it and leaves the
// state unchanged.
ControllerModel::Command ControllerModel::execute(const QByteArray &line)
{
    Command command{line, Verdict::Unknown, {}};
    if (line.size() == 1) {
        switch (line.at(0)) {
        case rotator::kPollLetter:
            command.verdict = Verdict::Poll;
            command.reply = statusReply();
            break;
        case rotator::kAnticlockwiseLetter:
            command.verdict = Verdict::Anticlockwise;
            m_motion = Motion::Anticlockwise;
            break;
        case rotator::kClockwiseLetter:
            command.verdict = Verdict::Clockwise;
            m_motion = Motion::Clockwise;
            break;
        case rotator::kStopLetter:
            command.verdict = Verdict::Stop;
            m_motion = Motion::Still;
            break;
        case rotator::kPowerOnLetter:
            command.verdict = Verdict::PowerOn;
            m_modemOn = true;
            break;
        case rotator::kPowerOffLetter:
            command.verdict = Verdict::PowerOff;
            m_modemOn = false;
            break;
        default:
            break;
        }
        return command;
    }

    // Length and digits are checked before the arithmetic below, which relies on both.
    if (line.size() == 5 && line.at(0) == rotator::kGoToLetter &&
        std::all_of(line.begin() + 1, line.end(), isDigit)) {
        const int target = (line.at(1) - '0') * 100 + (line.at(2) - '0') * 10 + (line.at(3) - '0');
        // The check digit is tested before the range, so a go-to wrong in both ways is reported
        // for its check digit. Either refusal keeps the old target and motion, and a turn in
        // progress goes on.
        if (!checkDigitMatches(line)) {
            command.verdict = Verdict::WrongCheckDigit;
        } else if (target > kMaxTarget) {
            command.verdict = Verdict::HeadingOutOfRange;
        } else {
            command.verdict = Verdict::GoTo;
            m_target = target;
            // Already there: the next advance() reports the arrival.
            m_motion = Motion::GoTo;
        }
    }
    return command;
}

ControllerModel::Halt ControllerModel::advance(qint64 milliseconds)
{
    if (m_motion == Motion::Still || milliseconds <= 0)
        return Halt::None;
    // At 6 degrees a second, 500 milliseconds give a step of 3 degrees.
    const double step = m_speed * double(milliseconds) / 1000.0;

    switch (m_motion) {
    case Motion::Anticlockwise:
        m_heading -= step;
        // The comparison includes the stop itself, so a turn ordered while already resting on it
        // halts at the next advance() without moving.
        if (m_heading <= kLowEndStop) {
            m_heading = kLowEndStop;
            m_motion = Motion::Still;
            return Halt::EndStop;
        }
        break;
    case Motion::Clockwise:
        m_heading += step;
        if (m_heading >= kHighEndStop) {
            m_heading = kHighEndStop;
            m_motion = Motion::Still;
            return Halt::EndStop;
        }
        break;
    case Motion::GoTo: {
        // The way never wraps through north, because the antenna turns between two end stops: from
        // 350 to 10 the distance is -340, a long anticlockwise turn.
        const double distance = m_target - m_heading;
        // Landing exactly on the target when it is within one step keeps the antenna from
        // overshooting and swinging around it.
        if (std::abs(distance) <= step) {
            m_heading = m_target;
            m_motion = Motion::Still;
            return Halt::Target;
        }
        m_heading += distance > 0 ? step : -step;
        break;
    }
    case Motion::Still:
        break;
    }
    return Halt::None;
}

int ControllerModel::reportedHeading() const
{
    // Rounding comes before the test for north: 0.4 rounds to 0 and is reported as 360, while 0.6
    // is reported as 1.
    const int rounded = qRound(m_heading);
    return rounded == 0 ? int(kHighEndStop) : rounded;
}

QByteArray ControllerModel::statusReply() const
{
    // Heading 45 with the modem on gives "+1045" and the end character; the padding keeps the
    // reply at a fixed length.
    QByteArray reply("+");
    reply.append(m_modemOn ? '1' : '0');
    reply.append(QByteArray::number(reportedHeading()).rightJustified(3, '0'));
    reply.append(rotator::kCommandEnd);
    return reply;
}

const char *ControllerModel::verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Poll:
        return "poll";
    case Verdict::Anticlockwise:
        return "anticlockwise";
    case Verdict::Clockwise:
        return "clockwise";
    case Verdict::Stop:
        return "stop";
    case Verdict::GoTo:
        return "go-to";
    case Verdict::PowerOn:
        return "power-on";
    case Verdict::PowerOff:
        return "power-off";
    case Verdict::WrongCheckDigit:
        return "wrong-check-digit";
    case Verdict::HeadingOutOfRange:
        return "heading-out-of-range";
    case Verdict::Unknown:
        break;
    }
    return "unknown-command";
}

} // namespace sim
