#include "rotator/RotatorProtocol.h"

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
    }
    Q_UNREACHABLE();
    return kPollLetter;
}

// Full-circle headings are reduced into 1..360, so 360 itself stays north.
constexpr int kFullCircle = 360;

} // namespace

RotatorCommand buildCommand(Command command)
{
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
    // The controller's sum is kept in one byte and loses ten once.
    auto sum = static_cast<quint8>(hundreds + tens + units);
    if (sum > 9)
        sum -= 10;
    return sum;
}

RotatorCommand GoToCheckDigit(int heading)
{
    Q_ASSERT(heading >= kMinGoToHeading && heading <= kMaxGoToHeading);
    const int hundreds = heading / 100;
    const int rest = heading - 100 * hundreds;
    const int tens = rest / 10;
    const int units = rest - 10 * tens;

    RotatorCommand text;
    text.append(kGoToLetter);
    text.append(QByteArray::number(hundreds));
    text.append(QByteArray::number(tens));
    text.append(QByteArray::number(units));
    text.append(QByteArray::number(goToCheckDigit(heading)));
    text.append(kCommandEnd);
    return text;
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
    for (qsizetype i = digitsFrom; i < number.size(); ++i) {
        if (number.at(i) < QLatin1Char('0') || number.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }

    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    if (!ok)
        return std::nullopt;

    // Only the low 16 bits count, taken as unsigned.
    int heading = static_cast<quint16>(static_cast<quint64>(value) & 0xFFFFu);
    if (heading == 0)
        return std::nullopt;
    while (heading > kFullCircle)
        heading -= kFullCircle;
    return static_cast<quint16>(heading);
}

} // namespace rotator
