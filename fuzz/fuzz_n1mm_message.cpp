// A UDP datagram from anyone who can reach the N1MM port, through the rotor
// message parser: no crash, and nothing but a go-to to a bearing (from an
// azimuth rotctld would take) or a stop can come out of it, only from a
// datagram that names those elements.

#include "FuzzCheck.h"
#include "net/N1mmRotorMessage.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace net::n1mm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    RefusalReason why{};
    const std::optional<RotorMessage> message = parseRotorMessage(datagram, &why);

    if (datagram.size() > kMaxDatagramBytes) {
        FUZZ_CHECK(!message && why == RefusalReason::Oversize);
        return 0;
    }
    if (!message)
        return 0;

    // Element names cannot come from entities: what was taken was written.
    FUZZ_CHECK(datagram.contains("<N1MMRotor"));
    FUZZ_CHECK(!datagram.contains("<!DOCTYPE"));
    FUZZ_CHECK(!message->rotor.startsWith(u' ') && !message->rotor.endsWith(u' '));
    FUZZ_CHECK(isForRotor(*message, QString()));
    FUZZ_CHECK(isForRotor(*message, message->rotor.toUpper()));
    if (message->kind == RotorMessage::Kind::Stop) {
        FUZZ_CHECK(datagram.contains("<stop"));
        return 0;
    }

    FUZZ_CHECK(datagram.contains("<goazi"));
    FUZZ_CHECK(std::isfinite(message->azimuth) && std::isfinite(message->offset));
    // Only what rotctld's set_pos would take, goazi alone and with the offset.
    const double sum = message->azimuth + message->offset;
    FUZZ_CHECK(message->azimuth >= kMinAzimuth && message->azimuth <= kMaxAzimuth);
    FUZZ_CHECK(sum >= kMinAzimuth && sum <= kMaxAzimuth);
    const double degrees = bearingFor(*message).degrees();
    FUZZ_CHECK(degrees >= 0.0 && degrees < 360.0);

    // The bearing another way: whole turns taken off by steps; the same
    // direction (359.9999999 and 0 are a hair apart).
    double bearing = sum;
    while (bearing < 0.0)
        bearing += 360.0;
    while (bearing >= 360.0)
        bearing -= 360.0;
    constexpr double kSlack = 1e-6; // the steps round differently from fmod
    const double apart = std::fabs(bearing - degrees);
    FUZZ_CHECK(std::min(apart, 360.0 - apart) <= kSlack);
    // Either end only when the datagram asks for it.
    if (endsOf(*message) == angle::Ends::Both)
        FUZZ_CHECK(datagram.contains("<bidirectional"));
    return 0;
}
