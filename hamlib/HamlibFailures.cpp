/*
 * Turns the number a Hamlib call returned, and the errno read just after it, into what the link
 * does next and what the operator is told. outcomeOf() sorts the code alone into an outcome.
 * openFailure() and commandFailure() build the LinkError: the first asks the port kind and errno
 * before most codes, the second asks the code first. Both share reasonOfCode() and fall back on
 * Hamlib's own text. Nothing is kept between calls, and a code's sign does not matter.
 */
#include "hamlib/HamlibFailures.h"

#include <hamlib/rig.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace hamlib {

namespace {

LinkError failure(LinkError::Kind kind, const QString &device, LinkError::Reason reason,
                  int systemError = 0)
{
    LinkError error;
    error.kind = kind;
    error.path = device;
    error.reason = reason;
    error.errorCode = systemError;
    return error;
}

// The host of "host:port" or "[address]:port".
QString hostOf(const QString &device)
{
    // The last colon divides host from port, so "[::1]:4533" gives "[::1]" and then, without
    // brackets, "::1". Text with no colon is taken whole as the host.
    const qsizetype colon = device.lastIndexOf(QLatin1Char(':'));
    QString host = colon < 0 ? device : device.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return host;
}

// What a result code says the same way whether opening or commanding; none
// of ours for the rest.
std::optional<LinkError::Reason> reasonOfCode(int code)
{
    // RIG_EIO is left out on purpose of the callers' next step: they hold the errno, which tells
    // more.
    switch (code) {
    case RIG_ETIMEOUT:
        return LinkError::NoAnswer;
    case RIG_EPROTO:
        return LinkError::ProtocolError;
    case RIG_EINVAL:
    case RIG_EDOM:
        return LinkError::OutOfRange;
    case RIG_ENAVAIL:
    case RIG_ENIMPL:
        return LinkError::NotSupported;
    case RIG_ERJCTED:
        return LinkError::Rejected;
    default:
        return std::nullopt;
    }
}

} // namespace

HamlibOutcome outcomeOf(int hamlibCode)
{
    // A code not listed, such as RIG_ETIMEOUT or RIG_EPROTO, ends as NoAnswer, so an unfamiliar
    // one does not close the rotator. Only the two codes for a broken line do that.
    switch (std::abs(hamlibCode)) {
    case RIG_OK:
        return HamlibOutcome::Done;
    case RIG_EIO:
    case RIG_BUSERROR:
        return HamlibOutcome::Gone;
    case RIG_EINVAL:
    case RIG_EDOM:
    case RIG_ENAVAIL:
    case RIG_ENIMPL:
    case RIG_ERJCTED:
    case RIG_ETRUNC:
    case RIG_EARG:
        return HamlibOutcome::Refused;
    default:
        return HamlibOutcome::NoAnswer;
    }
}

LinkError openFailure(const QString &device, HamlibModel::Port port, int hamlibCode,
                      int systemError, const QString &hamlibText)
{
    const int code = std::abs(hamlibCode);
    const LinkError::Kind kind = LinkError::CannotConnect;
    if (port == HamlibModel::Port::Network && code == RIG_ECONF) {
        // Hamlib says "invalid configuration" for a name it cannot look up.
        LinkError error = failure(kind, device, LinkError::NoSuchHost);
        error.subject = hostOf(device);
        return error;
    }
    if (port == HamlibModel::Port::Serial && code == RIG_ECONF)
        return failure(kind, device, LinkError::NotSerialDevice, ENOTTY);
    // ENOENT means a missing port only for a serial model; for the others it goes on to the checks
    // of the code below.
    switch (systemError) {
    case ENOENT:
        if (port == HamlibModel::Port::Serial)
            return failure(kind, device, LinkError::NoSuchPort, ENOENT);
        break;
    case EACCES:
    case EPERM:
        return failure(kind, device, LinkError::AccessDenied, systemError);
    case EBUSY:
        return failure(kind, device, LinkError::InUse, systemError);
    case ENOTTY:
        return failure(kind, device, LinkError::NotSerialDevice, systemError);
    default:
        break;
    }
    // RIG_EIO alone says little, so a nonzero errno is reported in its place, without Hamlib's
    // text. With errno 0 the text at the end is used.
    if (code == RIG_EIO && systemError != 0)
        return failure(kind, device, LinkError::System, systemError);
    if (const std::optional<LinkError::Reason> reason = reasonOfCode(code))
        return failure(kind, device, *reason);
    LinkError error = failure(kind, device, LinkError::System, systemError);
    error.systemText = hamlibText.trimmed();
    return error;
}

LinkError commandFailure(const QString &device, int hamlibCode, int systemError,
                         const QString &hamlibText)
{
    const int code = std::abs(hamlibCode);
    const LinkError::Kind kind = LinkError::CommandFailed;
    // The code goes before errno here, unlike in openFailure(): RIG_ETIMEOUT with errno EACCES is
    // NoAnswer here, but AccessDenied there.
    if (const std::optional<LinkError::Reason> reason = reasonOfCode(code))
        return failure(kind, device, *reason);
    if (code == RIG_EIO && systemError != 0)
        return failure(kind, device, LinkError::System, systemError);
    LinkError error = failure(kind, device, LinkError::System, systemError);
    error.systemText = hamlibText.trimmed();
    return error;
}

} // namespace hamlib
