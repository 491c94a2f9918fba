// Bytes from a network client through the rotctld protocol: split into lines,
// parsed, mapped to what the rotator is asked, answered (an action with the
// status of what the session made of it). Nothing but a documented command
// with valid arguments may reach the session, and every reply keeps to the
// documented grammar.

#include "FuzzCheck.h"
#include "net/RotctldProtocol.h"

#include <QByteArrayList>
#include <QRegularExpression>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace net::rotctld;

namespace {

// The line read another way: QByteArray's own blank splitting, regular
// expressions for the numbers, strtod for their values (the C locale here,
// a decimal comma turned into a point first).
struct ExpectedLine {
    bool blank = false;
    bool quit = false;
    bool extended = false;
    char separator = '\n';
    RotatorAction::Kind action = RotatorAction::Kind::None;
    // A go-to's azimuth, wrapped into 0..360 (the session rounds it).
    double goToDegrees = 0.0;
};

bool matchesWhole(const QRegularExpression &pattern, const QByteArray &token)
{
    return pattern.match(QString::fromLatin1(token)).hasMatch();
}

std::optional<double> referenceNumber(const QByteArray &token)
{
    static const QRegularExpression decimal(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+[.,]?[0-9]*|[.,][0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    if (!matchesWhole(decimal, token))
        return std::nullopt;
    errno = 0;
    const double value = std::strtod(QByteArray(token).replace(',', '.').constData(), nullptr);
    if (!std::isfinite(value) || (errno == ERANGE && value == 0.0))
        return std::nullopt;
    return value;
}

std::optional<long long> referenceWhole(const QByteArray &token)
{
    static const QRegularExpression whole(QStringLiteral(R"(\A[+-]?[0-9]+\z)"));
    if (!matchesWhole(whole, token))
        return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(token.constData(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

ExpectedLine expectedFor(const QByteArray &line)
{
    ExpectedLine expected;
    const QByteArray simplified = line.simplified();
    if (simplified.isEmpty()) {
        expected.blank = true;
        return expected;
    }
    QByteArrayList tokens = simplified.split(' ');
    QByteArray name = tokens.takeFirst();
    if (QByteArrayView("+;|,").contains(name.front())) {
        expected.extended = true;
        expected.separator = name.front() == '+' ? '\n' : name.front();
        name.remove(0, 1);
    }

    if ((name == "q" || name == "Q" || name == "\\quit") && tokens.isEmpty())
        expected.quit = true;
    if ((name == "S" || name == "\\stop") && tokens.isEmpty())
        expected.action = RotatorAction::Kind::Stop;
    if ((name == "K" || name == "\\park") && tokens.isEmpty())
        expected.action = RotatorAction::Kind::Park;
    if ((name == "P" || name == "\\set_pos") && tokens.size() == 2) {
        const std::optional<double> azimuth = referenceNumber(tokens.at(0));
        const std::optional<double> elevation = referenceNumber(tokens.at(1));
        if (azimuth && elevation && *azimuth >= -180.0 && *azimuth <= 540.0 &&
            *elevation >= -90.0 && *elevation <= 180.0) {
            // Into 0..360 by whole turns.
            double bearing = *azimuth;
            while (bearing < 0.0)
                bearing += 360.0;
            while (bearing >= 360.0)
                bearing -= 360.0;
            expected.action = RotatorAction::Kind::GoTo;
            expected.goToDegrees = bearing;
        }
    }
    if ((name == "M" || name == "\\move") && tokens.size() == 2 && referenceWhole(tokens.at(1))) {
        const QByteArray &direction = tokens.at(0);
        const std::optional<long long> number = referenceWhole(direction);
        if (direction == "LEFT" || direction == "CCW" || number == 8)
            expected.action = RotatorAction::Kind::TurnAnticlockwise;
        if (direction == "RIGHT" || direction == "CW" || number == 16)
            expected.action = RotatorAction::Kind::TurnClockwise;
    }
    return expected;
}

// Every record a reply may hold besides the extended header.
bool isKnownRecord(const QByteArray &record)
{
    static const QRegularExpression azimuth(QStringLiteral(R"(\AAzimuth: [0-9]{1,3}\.00\z)"));
    static const QByteArrayList fixed = {
        "Elevation: 0.00",
        "Info: " + infoText(),
        "rotctld Protocol Ver: 1",
        "Rotor Model: 2",
        "Minimum Azimuth: -180.000000",
        "Maximum Azimuth: 540.000000",
        "Minimum Elevation: 0.000000",
        "Maximum Elevation: 90.000000",
        "South Zero: 0",
        "rot_type=Az",
        "done",
    };
    return fixed.contains(record) || matchesWhole(azimuth, record);
}

bool isStatusLine(const QByteArray &line)
{
    static const QRegularExpression status(QStringLiteral(R"(\ARPRT (?:0|-1|-4|-5|-6)\n\z)"));
    return matchesWhole(status, line);
}

void checkPlainReply(const QByteArray &reply)
{
    static const QRegularExpression position(QStringLiteral(R"(\A[0-9]{1,3}\.00\n0\.00\n\z)"));
    static const QByteArray state("1\n2\nmin_az=-180.000000\nmax_az=540.000000\n"
                                  "min_el=0.000000\nmax_el=90.000000\nsouth_zero=0\n"
                                  "rot_type=Az\ndone\n");
    FUZZ_CHECK(isStatusLine(reply) || matchesWhole(position, reply) || reply == infoText() + '\n' ||
               reply == state);
}

void checkExtendedReply(const QByteArray &reply, char separator)
{
    const qsizetype lastRecord =
        reply.lastIndexOf(separator, reply.size() - 2); // the reply's own end is no separator
    const QByteArray status = reply.mid(lastRecord + 1);
    FUZZ_CHECK(isStatusLine(status));
    if (lastRecord < 0)
        return; // an unknown command: no header
    const QByteArrayList records = reply.left(lastRecord).split(separator);

    // The header: a long name, a colon, the arguments without control bytes
    // or the separator.
    static const QRegularExpression header(QStringLiteral(
        R"(\A(?:get_pos|set_pos|stop|park|move|get_info|dump_state|quit):(?: [!-~]+)*\z)"));
    FUZZ_CHECK(matchesWhole(header, records.first()));
    FUZZ_CHECK(!records.first().contains(separator));
    for (qsizetype i = 1; i < records.size(); ++i)
        FUZZ_CHECK(isKnownRecord(records.at(i)));
}

// shownHeading: the heading the rotator view holds, as the panel shows it
// (1..360), or 0 with none.
void checkLine(const QByteArray &line, const RotatorView &rotator, int shownHeading,
               HamlibStatus status)
{
    const Request request = parseRequestLine(line);
    const Response response = respond(request, rotator);
    const ExpectedLine expected = expectedFor(line);

    // What reaches the session: exactly what the documented commands ask
    // for; whether it may go now is the session's to say.
    FUZZ_CHECK(actionFor(request) == response.action);
    FUZZ_CHECK(response.action.kind == expected.action);
    if (response.action.kind == RotatorAction::Kind::GoTo) {
        const double degrees = response.action.bearing.degrees();
        FUZZ_CHECK(degrees >= 0.0 && degrees < 360.0);
        // The same direction: 359.9999999999 and 0 are a hair apart.
        const double apart = std::abs(degrees - expected.goToDegrees);
        FUZZ_CHECK(std::min(apart, 360.0 - apart) < 1e-9);
    }

    FUZZ_CHECK(response.hangUp == expected.quit);
    FUZZ_CHECK((request.kind == Request::Kind::Blank) == expected.blank);
    const bool acts = response.action.kind != RotatorAction::Kind::None;
    if (acts || expected.blank || expected.quit)
        FUZZ_CHECK(response.reply.isEmpty());
    if (!acts && (expected.blank || expected.quit))
        return;

    // An action is answered with the status of what the session made of it.
    const QByteArray reply = acts ? formatStatusReply(request, status) : response.reply;
    FUZZ_CHECK(reply.endsWith('\n'));
    FUZZ_CHECK(reply.size() <= line.size() + 400);
    for (const char c : reply)
        FUZZ_CHECK(c == '\n' || (c >= 0x20 && c <= 0x7E));
    FUZZ_CHECK(request.extended == expected.extended);
    if (request.extended) {
        FUZZ_CHECK(request.separator == expected.separator);
        checkExtendedReply(reply, request.separator);
    } else {
        checkPlainReply(reply);
    }
    if (acts)
        FUZZ_CHECK(reply.endsWith("RPRT " + QByteArray::number(int(status)) + '\n'));
    // A position is served only while the heading is live, and is that heading.
    static const QRegularExpression position(QStringLiteral(R"(\A([0-9]{1,3})\.00\n0\.00\n\z)"));
    const QRegularExpressionMatch served = position.match(QString::fromLatin1(reply));
    if (served.hasMatch())
        FUZZ_CHECK(rotator.heading && served.captured(1).toInt() == shownHeading);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    RotatorView rotator;
    rotator.portOpen = input.ConsumeBool();
    int shownHeading = 0;
    if (input.ConsumeBool()) {
        shownHeading = input.ConsumeIntegralInRange(1, 360);
        rotator.heading = angle::AntennaBearing::fromWholeDegrees(shownHeading);
    }
    // What the session made of the actions: done, no port, not now.
    const HamlibStatus status =
        input.PickValueInArray({HamlibStatus::Ok, HamlibStatus::IoError, HamlibStatus::TimedOut});

    // The rest arrives in reads of any size, as from a socket.
    QByteArray pending;
    while (input.remaining_bytes() > 0) {
        const std::string read = input.ConsumeRandomLengthString(256);
        const qsizetype before = pending.size();
        pending.append(read.data(), qsizetype(read.size()));
        while (const std::optional<QByteArray> line = takeRequestLine(pending)) {
            FUZZ_CHECK(!line->contains('\n') && !line->contains('\r'));
            checkLine(*line, rotator, shownHeading, status);
        }
        FUZZ_CHECK(!pending.contains('\n') && !pending.contains('\r'));
        FUZZ_CHECK(pending.size() <= before + qsizetype(read.size()));
    }
    return 0;
}
