/*
 * Turns a "[HOST:]PORT" text into an address and port, and back into text. parseListenAddress()
 * first splits the text by its brackets or its single colon, then checks the port, and last hands
 * the host to ipv6Literal() or dottedQuad(), depending on whether it stood in brackets. The first
 * check that fails settles the error kind, so their order decides what the user is told.
 */
#include "net/ListenAddress.h"

namespace net {

namespace {

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<quint16> portNumber(QStringView text)
{
    // Five digits at most keep toInt() from overflowing; the range check then deals with 0 and
    // with 65536 to 99999. Leading zeros pass here, so "00080" is port 80.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text) {
        if (!isDecimalDigit(c))
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// Four decimal numbers 0..255 with no leading zeros: the only IPv4 form a
// person means. The C library also reads "127.1", "0x7f000001" and octal
// "0177.0.0.1", which name other addresses than they seem to.
std::optional<QHostAddress> dottedQuad(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QStringView part : parts) {
        // Three digits at most, so toInt() cannot overflow; "0" alone is accepted, "00" and "01"
        // are not.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == u'0'))
            return std::nullopt;
        for (const QChar c : part) {
            if (!isDecimalDigit(c))
                return std::nullopt;
        }
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    return QHostAddress(address);
}

// Hex digits, colons and an embedded dotted quad, optionally "%scope".
std::optional<QHostAddress> ipv6Literal(QStringView text)
{
    const qsizetype scope = text.indexOf(u'%');
    const QStringView address = scope < 0 ? text : text.first(scope);
    if (!address.contains(u':'))
        return std::nullopt;
    for (const QChar c : address) {
        const bool hex = isDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex && c != u':' && c != u'.')
            return std::nullopt;
    }
    if (scope >= 0 && scope + 1 == text.size())
        return std::nullopt;
    QHostAddress host;
    // setAddress() gets the whole text, scope included; the loop above looked only at the part
    // before the percent sign.
    if (!host.setAddress(text.toString()) || host.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    return host;
}

// Returns nothing in every case, so a caller can set the error and leave in one statement; a null
// error is allowed.
std::optional<ListenAddress> fail(ListenAddressError *error, ListenAddressError::Kind kind,
                                  QStringView host = {})
{
    if (error)
        *error = ListenAddressError{kind, host.toString()};
    return std::nullopt;
}

} // namespace

std::optional<ListenAddress> parseListenAddress(QStringView text, ListenAddressError *error)
{
    using Kind = ListenAddressError::Kind;
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(error, Kind::Empty);

    QStringView hostText;
    QStringView portText = trimmed;
    bool bracketed = false;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        // For "[::1]:4533" close is 4: the host is the 3 characters from index 1, and the port
        // starts at index 6.
        if (close < 0 || close + 1 >= trimmed.size() || trimmed.at(close + 1) != u':')
            return fail(error, Kind::BadBrackets);
        hostText = trimmed.sliced(1, close - 1);
        portText = trimmed.sliced(close + 2);
        bracketed = true;
        if (hostText.isEmpty())
            return fail(error, Kind::EmptyBrackets);
    } else if (const qsizetype colon = trimmed.indexOf(u':'); colon >= 0) {
        // A bare "::1:4533" does not show where the host ends, so no split is guessed at.
        if (trimmed.indexOf(u':', colon + 1) >= 0)
            return fail(error, Kind::UnbracketedIPv6);
        hostText = trimmed.first(colon);
        portText = trimmed.sliced(colon + 1);
        if (hostText.isEmpty())
            return fail(error, Kind::MissingHost);
    }

    const std::optional<quint16> port = portNumber(portText);
    if (!port)
        return fail(error, Kind::BadPort);

    // The default host stays for PORT alone and for "localhost", which is matched as text and
    // never looked up.
    ListenAddress address{kDefaultListenHost, *port};
    if (hostText.isEmpty())
        return address;
    if (bracketed) {
        const std::optional<QHostAddress> host = ipv6Literal(hostText);
        if (!host)
            return fail(error, Kind::NotIPv6, hostText);
        address.host = *host;
        return address;
    }
    if (hostText.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return address;
    const std::optional<QHostAddress> host = dottedQuad(hostText);
    if (!host)
        return fail(error, Kind::NotIPv4, hostText);
    address.host = *host;
    return address;
}

QString describeListenAddress(const ListenAddress &address)
{
    const QString host = address.host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.host.toString() + QLatin1Char(']')
                             : address.host.toString();
    return host + QLatin1Char(':') + QString::number(address.port);
}

bool listensOnEveryInterface(const ListenAddress &address)
{
    return address.host == QHostAddress(QHostAddress::AnyIPv4) ||
           address.host == QHostAddress(QHostAddress::AnyIPv6);
}

} // namespace net
