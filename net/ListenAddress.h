#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringView>

#include <optional>

namespace net {

// Where a server listens: an address of this machine and a TCP port.
struct ListenAddress {
    QHostAddress host;
    quint16 port = 0;

    friend bool operator==(const ListenAddress &, const ListenAddress &) = default;
};

// The address a server listens on when none is named: loopback only, so
// nothing beyond this machine reaches it.
inline const QHostAddress kDefaultListenHost(QHostAddress::LocalHost);

// "[HOST:]PORT" as an option gives it: PORT alone (1..65535) listens on
// 127.0.0.1; HOST is an IPv4 address, "localhost" (127.0.0.1), or an IPv6
// address in brackets ("[::1]:4533"). No name lookups. Nothing, with a
// sentence saying what is wrong in *error, for anything else.
std::optional<ListenAddress> parseListenAddress(QStringView text, QString *error);

// The way parseListenAddress() takes it back: "127.0.0.1:4533", "[::1]:4533".
QString describeListenAddress(const ListenAddress &address);

} // namespace net
