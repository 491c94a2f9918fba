#include "net/ListenAddress.h"

namespace net {

namespace {

std::optional<quint16> portNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<ListenAddress> fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<ListenAddress> parseListenAddress(QStringView text, QString *error)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(error, QStringLiteral("expected [HOST:]PORT, such as 4533 or 127.0.0.1:4533"));

    QStringView hostText;
    QStringView portText = trimmed;
    bool bracketed = false;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0 || close + 1 >= trimmed.size() || trimmed.at(close + 1) != u':')
            return fail(error, QStringLiteral("expected [IPv6 address]:PORT, such as [::1]:4533"));
        hostText = trimmed.sliced(1, close - 1);
        portText = trimmed.sliced(close + 2);
        bracketed = true;
    } else if (const qsizetype colon = trimmed.indexOf(u':'); colon >= 0) {
        if (trimmed.indexOf(u':', colon + 1) >= 0)
            return fail(error,
                        QStringLiteral("an IPv6 address goes in brackets, such as [::1]:4533"));
        hostText = trimmed.first(colon);
        portText = trimmed.sliced(colon + 1);
        if (hostText.isEmpty())
            return fail(error, QStringLiteral("the address before the colon is missing"));
    }

    const std::optional<quint16> port = portNumber(portText);
    if (!port)
        return fail(error, QStringLiteral("the port must be a number from 1 to 65535"));

    ListenAddress address{kDefaultListenHost, *port};
    if (hostText.isEmpty())
        return address;
    if (!bracketed && hostText.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return address;
    const bool parsed = address.host.setAddress(hostText.toString());
    const auto wanted = bracketed ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol;
    if (!parsed || address.host.protocol() != wanted) {
        return fail(error, bracketed ? QStringLiteral("%1 is no IPv6 address").arg(hostText)
                                     : QStringLiteral("%1 is no IPv4 address (names other than "
                                                      "localhost are not looked up)")
                                           .arg(hostText));
    }
    return address;
}

QString describeListenAddress(const ListenAddress &address)
{
    const QString host = address.host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.host.toString() + QLatin1Char(']')
                             : address.host.toString();
    return host + QLatin1Char(':') + QString::number(address.port);
}

} // namespace net
