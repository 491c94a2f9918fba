/*
 * Turns commands into the bytes for the line and reads status replies back, keeping no state
 * between calls. One letter table serves both buildCommand() and commandOf(), so a one-letter text
 * is recognised by the same letters that built it, while go-tos have their own builder and a
 * separate check. For replies, decodeReply() only cuts the heading text out; headingValue() then
 * decides whether that text is a heading at all, so the two are used in that order.
 */
#include "rotator/RotatorProtocol.h"

#include <algorithm>

namespace rotator {

namespace {

char letterOf(Command command)
{
    switch (command) {
    case Command::Poll:
        return kPollLetter;
    case Command::Anticlockwise:
        return kAnticlockwiseLetter;
    case Command::Clockwise:
        return kClockwiseLetter;
    case Command::Stop:
        return kStopLetter;
    case Command::PowerOn:
        return kPowerOnLetter;
    case Command::PowerOff:
        return kPowerOffLetter;
    case Command::GoTo:
        return kGoToLetter;
    }
    Q_UNREACHABLE();
    return kPollLetter;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

RotatorCommand buildCommand(Command command)
{
    // A go-to needs its digits: with assertions compiled out this would give a bare M and CR,
    // which commandOf() does not recognise.
    Q_ASSERT(command != Command::GoTo);
    RotatorCommand text;
    text.append(letterOf(command));
    text.append(kCommandEnd);
    return text;
}

int goToCheckDigit(int heading)
{
    const int hundreds = heading / 100;
    const int rest = heading - 100 * hundreds;
    const int tens = rest / 10;
    const int units = rest - 10 * tens;
    // The sum reaches 20 (299): one subtraction of ten is not enough.
    return (hundreds + tens + units) % 10;
}

RotatorCommand buildGoToCommand(angle::GoToHeading goTo)
{
    const int heading = goTo.degrees();
    const int hundreds = heading / 100;
    const int rest = heading - 100 * hundreds;
    const int tens = rest / 10;
    const int units = rest - 10 * tens;

    // Digits are appended one by one so that leading zeros stay: 5 gives M0055 and 45 gives M0459,
    // six bytes with the CR.
    RotatorCommand text;
    text.append(kGoToLetter);
    text.append(QByteArray::number(hundreds));
    text.append(QByteArray::number(tens));
    text.append(QByteArray::number(units));
    text.append(QByteArray::number(goToCheckDigit(heading)));
    text.append(kCommandEnd);
    return text;
}

std::optional<Command> commandOf(const QByteArray &text)
{
    if (text.size() == 2 && text.at(1) == kCommandEnd) {
        for (const Command command : {Command::Poll, Command::Anticlockwise, Command::Clockwise,
                                      Command::Stop, Command::PowerOn, Command::PowerOff}) {
            if (text.at(0) == letterOf(command))
                return command;
        }
        return std::nullopt;
    }
    if (text.size() != 6 || text.at(0) != kGoToLetter || text.at(5) != kCommandEnd ||
        !std::all_of(text.begin() + 1, text.begin() + 5, isDigit))
        return std::nullopt;
    // Checked from the characters themselves, not through goToCheckDigit(),
    // so a fault in the builder cannot pass its own check.
    const int h = text.at(1) - '0';
    const int t = text.at(2) - '0';
    const int u = text.at(3) - '0';
    const int heading = 100 * h + 10 * t + u;
    // Heading 359 needs check digit 7, since 3 + 5 + 9 is 17, so M3598 is refused; M3609 has the
    // right digit but 360 is out of range.
    if (!angle::GoToHeading::fromWholeDegrees(heading) || text.at(4) - '0' != (h + t + u) % 10)
        return std::nullopt;
    return Command::GoTo;
}

StatusReply decodeReply(const QString &replyText)
{
    StatusReply reply;
    const qsizetype plus = replyText.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return reply;

    reply.found = true;
    // On only when the first "1" of the whole text stands right after the "+".
    reply.modemOn = replyText.indexOf(QLatin1Char('1')) == plus + 1;
    // Skips the plus sign and the modem digit. A short reply gives fewer characters, down to none:
    // "+12" leaves just "2".
    reply.headingText = replyText.mid(plus + 2, 3);
    return reply;
}

std::optional<quint16> headingValue(const QString &headingText)
{
    // Leading blanks and one sign are allowed, nothing after the digits.
    qsizetype start = 0;
    while (start < headingText.size() && headingText.at(start) == QLatin1Char(' '))
        ++start;
    const QString number = headingText.mid(start);
    if (number.isEmpty())
        return std::nullopt;

    qsizetype digitsFrom = 0;
    if (number.at(0) == QLatin1Char('+') || number.at(0) == QLatin1Char('-'))
        digitsFrom = 1;
    if (digitsFrom == number.size())
        return std::nullopt;
    // toLongLong() ignores trailing whitespace, so a text such as "12 " has to be refused here,
    // before the conversion.
    for (qsizetype i = digitsFrom; i < number.size(); ++i) {
        if (number.at(i) < QLatin1Char('0') || number.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }

    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    if (!ok)
        return std::nullopt;

    // Only the low 16 bits count, taken as unsigned; 0 is no heading, and
    // the rest goes round in whole turns to 1..360 (999 is 279, 360 north).
    const int heading = static_cast<quint16>(static_cast<quint64>(value) & 0xFFFFu);
    // A negative value has wrapped by now: -1 became 65535, which comes to 15 after whole turns.
    if (heading == 0)
        return std::nullopt;
    return static_cast<quint16>(angle::ControllerBearing::fromWholeDegrees(heading).shownDegrees());
}

} // namespace rotator
