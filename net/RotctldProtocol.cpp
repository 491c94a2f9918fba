/*
 * Turns request lines into typed commands, decides what each asks of the rotator and formats the
 * reply bytes. A line is cut from the receive buffer, split at blanks, looked up in one command
 * table and its arguments parsed. respond() then either formats an answer from the view it is
 * given or returns an action with an empty reply, which the caller carries out and answers through
 * formatStatusReply(). Replies are all built by formatReply(), so the plain and extended forms
 * part in one place. No state is kept between calls: an unfinished line stays in the caller's
 * buffer.
 */
#include "net/RotctldProtocol.h"

#include "net/DecimalNumber.h"

#include <QByteArrayList>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace net::rotctld {

namespace {

using net::decimalNumber;

// dump_state's first two lines: the protocol version rotctl -m 2 expects, and
// a model number. We are no Hamlib back end; 2 is the one clients choose for us.
constexpr int kProtocolVersion = 1;
constexpr int kModelNumber = 2;

// Ties the name table to commandWithArguments(): a new command needs a value here, a row in the
// table and a case there.
enum class CommandId { GetPosition, SetPosition, Stop, Park, Move, GetInfo, DumpState, Quit };

// longName is stored without its backslash because it also heads the extended reply, even when the
// client used the short form.
struct CommandName {
    CommandId id;
    char shortName; // 0: long form only
    const char *longName;
    int argumentCount;
};

// q and Q both quit; every other short name is a single letter of its own.
constexpr CommandName kCommandNames[] = {
    {CommandId::GetPosition, 'p', "get_pos", 0}, {CommandId::SetPosition, 'P', "set_pos", 2},
    {CommandId::Stop, 'S', "stop", 0},           {CommandId::Park, 'K', "park", 0},
    {CommandId::Move, 'M', "move", 2},           {CommandId::GetInfo, '_', "get_info", 0},
    {CommandId::DumpState, 0, "dump_state", 0},  {CommandId::Quit, 'q', "quit", 0},
    {CommandId::Quit, 'Q', "quit", 0},
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isExtendedPrefix(char c)
{
    return c == '+' || c == ';' || c == '|' || c == ',';
}

// The tokens are views into line, so its bytes must outlive them. A run of blanks counts as one,
// and no token is empty, which parseRequestLine() relies on when it looks at the first byte.
QList<QByteArrayView> splitIntoTokens(QByteArrayView line)
{
    QList<QByteArrayView> tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line.at(i)))
            ++i;
        if (i > start)
            tokens.append(line.sliced(start, i - start));
    }
    return tokens;
}

// Letter case counts, as p and P are different commands. A long name needs its backslash:
// "\get_pos" is found, "get_pos" is not. An empty name, left by a prefix standing alone, matches
// nothing.
const CommandName *commandNamed(QByteArrayView name)
{
    for (const CommandName &command : kCommandNames) {
        if (name.size() == 1 && command.shortName != 0 && name.front() == command.shortName)
            return &command;
        if (name.size() > 1 && name.front() == '\\' && name.sliced(1) == command.longName)
            return &command;
    }
    return nullptr;
}

std::optional<int> wholeNumber(QByteArrayView token)
{
    qsizetype i = 0;
    if (i < token.size() && (token.at(i) == '+' || token.at(i) == '-'))
        ++i;
    if (i == token.size())
        return std::nullopt;
    for (qsizetype j = i; j < token.size(); ++j) {
        if (!isDigit(token.at(j)))
            return std::nullopt;
    }
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over. The token cannot
    // be empty here, and a number too large for an int is refused by the error check below.
    const char *first = token.data() + (token.front() == '+' ? 1 : 0);
    const char *last = token.data() + token.size();
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// The direction keywords rotctl documents, in capitals as rotctld takes them.
std::optional<int> moveDirection(QByteArrayView token)
{
    if (token == "LEFT" || token == "CCW")
        return kMoveLeft;
    if (token == "RIGHT" || token == "CW")
        return kMoveRight;
    // Up and down count as well-formed, but turnFor() has no turn for them, so the client still
    // gets InvalidParameter. The same goes for a number such as 3, which wholeNumber() lets
    // through.
    if (token == "UP")
        return kMoveUp;
    if (token == "DOWN")
        return kMoveDown;
    return wholeNumber(token);
}

// Arguments go back to the client in the extended header; a byte that could
// break the reply's records (control, non-ASCII, the separator) becomes '?'.
QByteArray echoedArgument(QByteArrayView token, char separator)
{
    QByteArray echoed(token.data(), token.size());
    for (char &c : echoed) {
        const auto byte = static_cast<unsigned char>(c);
        // With ';' as separator, the argument "9;0" goes back as "9?0", so the client does not see
        // an extra record.
        if (byte < 0x21 || byte > 0x7E || c == separator)
            c = '?';
    }
    return echoed;
}

// The caller must have checked the argument count against the table, since at(0) and at(1) are
// read unchecked. Nothing is returned when an argument does not parse; ranges are left to
// actionFor().
std::optional<Command> commandWithArguments(CommandId id, const QList<QByteArrayView> &arguments)
{
    switch (id) {
    case CommandId::GetPosition:
        return GetPosition{};
    case CommandId::Stop:
        return Stop{};
    case CommandId::Park:
        return Park{};
    case CommandId::GetInfo:
        return GetInfo{};
    case CommandId::DumpState:
        return DumpState{};
    case CommandId::Quit:
        return Quit{};
    case CommandId::SetPosition: {
        const std::optional<double> azimuth = decimalNumber(arguments.at(0));
        const std::optional<double> elevation = decimalNumber(arguments.at(1));
        // An elevation that does not parse refuses the whole request, even for a rotator without
        // an elevation axis.
        if (!azimuth || !elevation)
            return std::nullopt;
        return SetPosition{*azimuth, *elevation};
    }
    case CommandId::Move: {
        const std::optional<int> direction = moveDirection(arguments.at(0));
        // The speed must be a whole number for the request to be taken, though RotatorAction has
        // no place for it.
        const std::optional<int> speed = wholeNumber(arguments.at(1));
        if (!direction || !speed)
            return std::nullopt;
        return Move{*direction, *speed};
    }
    }
    return std::nullopt;
}

// One record of a reply: how the plain protocol and the extended one write it.
struct Record {
    QByteArray plain;
    QByteArray extended;
};

QByteArray statusLine(HamlibStatus status)
{
    return "RPRT " + QByteArray::number(static_cast<int>(status)) + '\n';
}

// A plain reply is the records alone, or "RPRT n" when there are none or the
// command failed; an extended one is the header, the records and "RPRT n".
QByteArray formatReply(const Request &request, HamlibStatus status,
                       const QList<Record> &records = {})
{
    QByteArray reply;
    if (!request.extended) {
        if (status != HamlibStatus::Ok || records.isEmpty())
            return statusLine(status);
        for (const Record &record : records)
            reply += record.plain + '\n';
        return reply;
    }
    // For "+p" at heading 90 without elevation the reply is "get_pos:", "Azimuth: 90.00",
    // "Elevation: 0.00" and "RPRT 0", each on its own line. With ';' the first three end in ';'
    // instead, but the status still ends in a line feed. An unknown command has no echo, so its
    // reply is the status alone.
    if (!request.echo.isEmpty())
        reply += request.echo + request.separator;
    if (status == HamlibStatus::Ok) {
        for (const Record &record : records)
            reply += record.extended + request.separator;
    }
    return reply + statusLine(status);
}

// QByteArray::number() writes a decimal point whatever the locale, and 'f' rules out exponents:
// -180 with six decimals is "-180.000000".
QByteArray degrees(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// rotctld writes a position with two decimals, a limit with six. The
// position is the whole degree the panel shows.
QList<Record> positionRecords(angle::AntennaBearing bearing, std::optional<double> elevation)
{
    const int heading = bearing.shownDegrees();
    // A plain get_pos reply is two bare lines told apart by their order, so the elevation is
    // written even when there is none.
    const double up = elevation.value_or(0.0);
    return {
        {degrees(heading, 2), "Azimuth: " + degrees(heading, 2)},
        {degrees(up, 2), "Elevation: " + degrees(up, 2)},
    };
}

// The order is part of the protocol: two bare numbers, then key=value lines, then "done" to end
// the list. The limits are the ones actionFor() checks against, so what is announced is what is
// accepted.
QList<Record> stateRecords(const RotatorLimits &limits)
{
    return {
        {QByteArray::number(kProtocolVersion),
         "rotctld Protocol Ver: " + QByteArray::number(kProtocolVersion)},
        {QByteArray::number(kModelNumber), "Rotor Model: " + QByteArray::number(kModelNumber)},
        {"min_az=" + degrees(limits.minAzimuth, 6),
         "Minimum Azimuth: " + degrees(limits.minAzimuth, 6)},
        {"max_az=" + degrees(limits.maxAzimuth, 6),
         "Maximum Azimuth: " + degrees(limits.maxAzimuth, 6)},
        {"min_el=" + degrees(limits.minElevation, 6),
         "Minimum Elevation: " + degrees(limits.minElevation, 6)},
        {"max_el=" + degrees(limits.maxElevation, 6),
         "Maximum Elevation: " + degrees(limits.maxElevation, 6)},
        {"south_zero=0", "South Zero: 0"},
        // The last two are written alike in both protocols.
        limits.hasElevation ? Record{"rot_type=AzEl", "rot_type=AzEl"}
                            : Record{"rot_type=Az", "rot_type=Az"},
        {"done", "done"},
    };
}

} // namespace

std::optional<QByteArray> takeRequestLine(QByteArray &pending)
{
    const auto lineEnd = std::find_if(pending.cbegin(), pending.cend(),
                                      [](char c) { return c == '\n' || c == '\r'; });
    if (lineEnd == pending.cend())
        return std::nullopt;
    const qsizetype end = lineEnd - pending.cbegin();
    // The line is copied out before remove() shifts the buffer under it.
    QByteArray line = pending.left(end);
    qsizetype endLength = 1;
    // From "p\r\nP 9" this returns "p" and leaves "P 9". The bounds check covers a CR that is the
    // last byte received.
    if (pending.at(end) == '\r' && end + 1 < pending.size() && pending.at(end + 1) == '\n')
        endLength = 2;
    pending.remove(0, end + endLength);
    return line;
}

Request parseRequestLine(QByteArrayView line)
{
    Request request;
    QList<QByteArrayView> tokens = splitIntoTokens(line);
    if (tokens.isEmpty())
        return request;

    QByteArrayView name = tokens.takeFirst();
    if (isExtendedPrefix(name.front())) {
        request.extended = true;
        // ';', '|' and ',' serve as their own separator.
        request.separator = name.front() == '+' ? '\n' : name.front();
        // The name must follow the prefix directly: "+ p" leaves an empty name here and is refused
        // as NotImplemented.
        name = name.sliced(1);
    }

    const CommandName *command = commandNamed(name);
    if (command == nullptr) {
        request.kind = Request::Kind::Refused;
        request.refusal = HamlibStatus::NotImplemented;
        return request;
    }

    // Set before the arguments are checked, so a refusal for bad arguments still carries the
    // header in an extended reply.
    request.echo = QByteArray(command->longName) + ':';
    for (const QByteArrayView argument : tokens)
        request.echo += ' ' + echoedArgument(argument, request.separator);

    std::optional<Command> parsed;
    // The count must match exactly: "P 90" and "p 1" are both refused with InvalidParameter.
    if (tokens.size() == command->argumentCount)
        parsed = commandWithArguments(command->id, tokens);
    if (!parsed) {
        request.kind = Request::Kind::Refused;
        request.refusal = HamlibStatus::InvalidParameter;
        return request;
    }
    request.kind = Request::Kind::Command;
    request.command = *parsed;
    return request;
}

std::optional<angle::AntennaBearing> bearingFor(double azimuth)
{
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(azimuth >= kMinAzimuth && azimuth <= kMaxAzimuth))
        return std::nullopt;
    return angle::AntennaBearing::fromDegrees(azimuth);
}

bool elevationAccepted(double elevation)
{
    return elevation >= kMinElevation && elevation <= kMaxElevation;
}

std::optional<RotatorAction::Kind> turnFor(int direction)
{
    switch (direction) {
    case kMoveLeft:
        return RotatorAction::Kind::TurnAnticlockwise;
    case kMoveRight:
        return RotatorAction::Kind::TurnClockwise;
    default:
        return std::nullopt;
    }
}

RotatorAction actionFor(const Request &request, const RotatorLimits &limits)
{
    if (request.kind != Request::Kind::Command)
        return {};
    if (const auto *setPosition = std::get_if<SetPosition>(&request.command)) {
        const double azimuth = setPosition->azimuth;
        const double elevation = setPosition->elevation;
        // With an elevation axis the announced range is binding: under 0..90, an elevation of -5
        // refuses the go-to. Without one, -5 passes, since only the azimuth will be used.
        if (limits.hasElevation) {
            if (!(elevation >= limits.minElevation && elevation <= limits.maxElevation))
                return {};
        } else if (!elevationAccepted(elevation)) {
            return {};
        }
        // The served rotator's own limits apply, not the fixed ones of bearingFor(): 450 passes
        // with a maximum of 540 and is refused with one of 360.
        if (!(azimuth >= limits.minAzimuth && azimuth <= limits.maxAzimuth))
            return {};
        if (const std::optional<angle::AntennaBearing> bearing =
                angle::AntennaBearing::fromDegrees(azimuth))
            return {RotatorAction::Kind::GoTo, *bearing};
        return {};
    }
    if (std::holds_alternative<Park>(request.command))
        return {RotatorAction::Kind::Park, {}};
    if (const auto *move = std::get_if<Move>(&request.command)) {
        if (const std::optional<RotatorAction::Kind> turn = turnFor(move->direction))
            return {*turn, {}};
        return {};
    }
    if (std::holds_alternative<Stop>(request.command))
        return {RotatorAction::Kind::Stop, {}};
    return {};
}

// A blank line gives an empty response. Any other request gives exactly one of a reply, an action
// or a hang-up, so a caller that finds an action must answer it itself.
Response respond(const Request &request, const RotatorView &rotator)
{
    Response response;
    switch (request.kind) {
    case Request::Kind::Blank:
        return response;
    case Request::Kind::Refused:
        response.reply = formatStatusReply(request, request.refusal);
        return response;
    case Request::Kind::Command:
        break;
    }

    if (std::holds_alternative<Quit>(request.command)) {
        response.hangUp = true;
        return response;
    }
    if (std::holds_alternative<GetPosition>(request.command)) {
        // The port is checked first, so a closed port is reported as IoError even though there may
        // be no heading either.
        if (!rotator.portOpen)
            response.reply = formatReply(request, HamlibStatus::IoError);
        else if (!rotator.heading)
            // Never a heading that is not where the antenna is now.
            response.reply = formatReply(request, HamlibStatus::TimedOut);
        else
            response.reply = formatReply(request, HamlibStatus::Ok,
                                         positionRecords(*rotator.heading, rotator.elevation));
        return response;
    }
    // This and dump_state do not look at the port, so a client can set itself up before the port
    // is open.
    if (std::holds_alternative<GetInfo>(request.command)) {
        response.reply =
            formatReply(request, HamlibStatus::Ok, {{infoText(), "Info: " + infoText()}});
        return response;
    }
    if (std::holds_alternative<DumpState>(request.command)) {
        response.reply = formatReply(request, HamlibStatus::Ok, stateRecords(rotator.limits));
        return response;
    }
    // set_pos, park, move and stop: checked before the port, as rotctld
    // does; the session's outcome is the answer.
    response.action = actionFor(request, rotator.limits);
    // actionFor() has already checked this elevation against the limits. Without an elevation axis
    // it stays unset.
    if (const auto *setPosition = std::get_if<SetPosition>(&request.command);
        setPosition && rotator.limits.hasElevation &&
        response.action.kind == RotatorAction::Kind::GoTo)
        response.elevation = setPosition->elevation;
    // Park and stop give an action every time, so None here means a set_pos out of range or a move
    // direction without a turn.
    if (response.action.kind == RotatorAction::Kind::None)
        response.reply = formatReply(request, HamlibStatus::InvalidParameter);
    return response;
}

// A default Request gives the plain "RPRT n", which suits failures where no line could be parsed.
QByteArray formatStatusReply(const Request &request, HamlibStatus status)
{
    return formatReply(request, status);
}

QByteArray infoText()
{
    // The version is joined to the name at compile time, so OMBREL_VERSION must be a string
    // literal.
    return QByteArrayLiteral("Ombrelbeam " OMBREL_VERSION);
}

} // namespace net::rotctld
